/*
 * Supplies a line renderer with projected points straight from a value buffer, keeping the lowest
 * and highest y as it goes. Points handed out singly and stretches taken by a strip pen advance
 * the same index and run, so the two can alternate within one line. The box therefore covers the
 * line only once its values have been consumed.
 */
#include <ondrel/renderers/value_points.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

ValuePoints::ValuePoints(const Values& values, const ValueProjection& projection, double left_limit, Joins joins)
    : values_(values),
      projection_(projection),
      from_(projection.first_in_view(values, left_limit)),
      index_(from_),
      straight_(joins == Joins::straight) {}

std::size_t ValuePoints::take_stretches(StripPen& pen, Point& previous, Point& current, std::size_t at_most) {
  if (!has_steps_) {
    steps_ = pen.steps_of(projection_, values_.is_in_time_order());
    has_steps_ = true;
  }
  ValueSpan seen;
  std::size_t taken = 0;
  while (index_ < values_.size() && taken < at_most) {
    // A count of zero means no run yet or one used up, so a stretch never reads past adjoining
    // memory.
    if (left_ == 0) run_ = values_.run_at(index_, left_);
    const std::size_t offered = std::min(left_, at_most - taken);
    std::size_t stretch = pen.take_dense(run_, run_ + offered, steps_, seen);
    // A straight line goes on through the sparse segments and the dense stretches after
    // them, until neither takes a value.
    while (straight_ && stretch < offered) {
      const std::size_t sparse = pen.take_sparse(run_ + stretch, run_ + offered, projection_, seen);
      if (sparse == 0) break;
      stretch += sparse;
      stretch += pen.take_dense(run_ + stretch, run_ + offered, steps_, seen);
    }
    run_ += stretch;
    left_ -= stretch;
    index_ += stretch;
    taken += stretch;
    // A shortfall means the pen stopped inside this run; a run taken whole leads on into the next.
    if (stretch < offered) break;
  }
  last_taken_ = seen;
  if (taken == 0) return 0;
  // The values taken are drawable: their points' y are finite, and lie in the order of the values.
  for (const double value : {seen.lowest, seen.highest}) {
    const double y = projection_.point_of({0, value}).y;
    lowest_ = std::min(lowest_, y);
    highest_ = std::max(highest_, y);
  }
  // With index_ at 10, values 8 and 9 become the last segment's ends; index_ must be at least 2
  // here.
  previous = projection_.point_of(values_.get(index_ - 2));
  current = projection_.point_of(values_.get(index_ - 1));
  return taken;
}

BoundingBox ValuePoints::box() const {
  BoundingBox box;
  box.x = projection_.x_of(values_.get(from_).timestamp);
  box.width = projection_.x_of(values_.last().timestamp) - box.x;
  // The limits start crossed, so without a finite y the box gets NaN instead of an infinite
  // extent.
  box.y = lowest_ <= highest_ ? lowest_ : NAN;
  box.height = lowest_ <= highest_ ? highest_ - lowest_ : NAN;
  return box;
}

}  // namespace Ondrel::detail
