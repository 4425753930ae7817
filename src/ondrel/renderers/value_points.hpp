#pragma once

#include <cstddef>
#include <cstdint>

#include <ondrel/core/bounding_box.hpp>
#include <ondrel/projection/value_projection.hpp>
#include <ondrel/raster/strip_pen.hpp>
#include <ondrel/values/values.hpp>

namespace Ondrel::detail {

/// The points that `Points::create_in_view` would hold, projected one at a time as
/// `build_polyline_of` asks for them, with the box that `points_box` would give: a line
/// drawn straight from the buffer, with no point stored per value. A `StripPen` takes the
/// dense stretches of the line from the values themselves (`StripPen::take_dense`), and
/// the sparse segments between them too where the points are joined by straight segments
/// (`StripPen::take_sparse`).
class ValuePoints {
public:
  /// How the line goes from point to point: only its dense stretches are drawn as their
  /// chords where it is `curved`.
  enum class Joins { curved, straight };

  /// The values of `values` (not empty) that can be seen right of `left_limit`, placed by
  /// `projection`, joined as `joins` says; both must outlive this object.
  ValuePoints(const Values& values, const ValueProjection& projection, double left_limit,
              Joins joins = Joins::curved);

  std::size_t size() const { return values_.size() - from_; }
  Point next() {
    if (left_ == 0) run_ = values_.run_at(index_, left_);
    --left_;
    ++index_;
    const Point point = projection_.point_of(*run_++);
    if (point.y < lowest_) lowest_ = point.y;
    if (point.y > highest_) highest_ = point.y;
    return point;
  }
  /// Only a strip pen draws stretches at once; of at most `at_most` values.
  template <typename Pen>
  std::size_t take_segments(Pen&, Point&, Point&, std::size_t = SIZE_MAX) {
    return 0;
  }
  std::size_t take_segments(StripPen& pen, Point& previous, Point& current, std::size_t at_most = SIZE_MAX) {
    // A curved line's pen most often takes nothing, after a curve traced across the
    // strips: no call then.
    if (!straight_ && !pen.takes_dense()) {
      last_taken_ = {};
      return 0;
    }
    return take_stretches(pen, previous, current, at_most);
  }
  /// The lowest and highest of the values the last `take_segments` took; empty if none.
  const ValueSpan& last_taken() const { return last_taken_; }

  /// The box of the points handed out or taken so far: all of them once the line is built.
  BoundingBox box() const;

private:
  std::size_t take_stretches(StripPen& pen, Point& previous, Point& current, std::size_t at_most);

  const Values& values_;
  const ValueProjection& projection_;
  std::size_t from_;
  std::size_t index_;  // of the next value
  const TimestampedValue* run_ = nullptr;  // the next value, and how many lie next to it in memory
  std::size_t left_ = 0;
  double lowest_ = HUGE_VAL;  // the points' y
  double highest_ = -HUGE_VAL;
  bool straight_;
  bool has_steps_ = false;
  ValueSteps steps_;
  ValueSpan last_taken_;
};

}  // namespace Ondrel::detail
