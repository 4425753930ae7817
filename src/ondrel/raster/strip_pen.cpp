#include <ondrel/raster/strip_pen.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include <ondrel/geometry/cubic_flattening.hpp>
#include <ondrel/raster/cubic_chords.hpp>
#include <ondrel/raster/dense_stretch.hpp>
#include <ondrel/raster/merged_chords.hpp>
#include <ondrel/raster/smoothed_end_chords.hpp>
#include <ondrel/raster/extremes.hpp>
#include <ondrel/raster/strip_edge_crossings.hpp>

namespace Ondrel::detail {

namespace {

// Halving a cubic quarters its distance from its chord: eight halvings flatten a curve
// that bends by thousands of pixels, and bound the cost of one far outside the mask.
constexpr int kMaxHalvings = 8;

}  // namespace

StripPen::StripPen(const RasterTarget& target, const StripGrid& grid, const StrokeStyle& style,
                   CenterlineEnvelope& dense, StripSpans& spans, CenterlineEnvelope* centre, DenseScan& scan,
                   WorkerPool& pool)
    : target_(target),
      grid_(grid),
      dense_(dense),
      centre_(centre),
      scan_(scan),
      pool_(pool),
      stroker_(grid, spans, style),
      traces_curves_(style.cap == CAIRO_LINE_CAP_BUTT),
      dense_width_(style.join == CAIRO_LINE_JOIN_ROUND ? kTracedFrom : kDenseWidth) {
  const double reach = style.half_width * std::max(style.miter_limit, M_SQRT2) + 1;
  low_ = grid.left(0) - reach;
  high_ = grid.left(grid.count) + reach;
}

void StripPen::move_to(double x, double y) {
  end_run();
  has_point_ = true;
  x_ = mask_x(x);
  y_ = target_.mask_y(y);
}

namespace {

// A control point's coordinate, `position` as RasterTarget::on_grid rounds it, with its
// steps where FixedKnots holds them: one rounding gives both.
struct GridCoordinate {
  double at;
  int64_t steps;
  bool fixed;

  static GridCoordinate of(double position) {
    int64_t steps = 0;
    if (!RasterTarget::grid_steps(position, steps)) return {position, 0, false};
    constexpr auto kReach = static_cast<int64_t>(cubic_chords::kReach);
    return {static_cast<double>(steps) / 256, steps, steps > -kReach && steps < kReach};
  }
};

}  // namespace

void StripPen::curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!has_point_) move_to(x1, y1);
  // As mask_x and target_.mask_y place them.
  const auto x_on_grid = [this](double user_x) { return GridCoordinate::of(grid_.unsnapped(target_.mask_x(user_x))); };
  const auto y_on_grid = [this](double user_y) { return GridCoordinate::of(target_.unrounded_mask_y(user_y)); };
  const double ax = x_, ay = y_;
  const GridCoordinate dx = x_on_grid(x3), dy = y_on_grid(y3);
  // Whether the curve is narrow or hidden, from its control points' x on the grid: most
  // curves of a dense line are, and need no more. Inner control points within the ends,
  // as those of a smoothed line, make it narrow exactly where its chord is (`to`,
  // `take_dense`).
  const GridCoordinate bx = x_on_grid(x1), cx = x_on_grid(x2);
  const double left = std::min({ax, bx.at, cx.at, dx.at}), right = std::max({ax, bx.at, cx.at, dx.at});
  const double width = right - left;
  if (width < (traces_curves_ ? kTracedFrom : kChordWidth) || right < low_ || left > high_ || !std::isfinite(width)) {
    to(dx.at, dy.at, kTracedFrom);
    return;
  }
  // A smoothed line's second control point lies at the height of its end.
  const GridCoordinate by = y_on_grid(y1), cy = y2 == y3 ? dy : y_on_grid(y2);
  const Knots knots{{ax, ay}, {bx.at, by.at}, {cx.at, cy.at}, {dx.at, dy.at}};
  auto chord_to = [this](double x, double y) { to(x, y, 0); };
  FixedKnots fixed{0, 0, bx.steps, by.steps, cx.steps, cy.steps, dx.steps, dy.steps};
  const bool on_grid = bx.fixed && by.fixed && cx.fixed && cy.fixed && dx.fixed && dy.fixed &&
                       cubic_chords::step_of(ax, fixed.ax) && cubic_chords::step_of(ay, fixed.ay);
  if (on_grid && traces_curves_ && width < kTracedWidth && is_smoothed_curve(knots)) {
    trace_across_strips(knots, fixed);
    return;
  }
  if (width < kChordWidth) {
    to(dx.at, dy.at, kTracedFrom);
    return;
  }
  if (on_grid) {
    MergedChords<decltype(chord_to)> chords(ax, ay, chord_to);
    flatten_fixed_cubic(fixed, kMaxHalvings, [&chords](double x, double y) { chords.add(x, y); });
    chords.finish();
  } else {
    flatten_cubic(knots, kMaxHalvings, chord_to);
  }
}

void StripPen::trace_across_strips(const Knots& knots, const FixedKnots& fixed) {
  // Cairo joins the end chords of consecutive curves. Where the line turns back, at the
  // peaks of a zig-zag, the join reaches beyond what the envelope's strips hold, which
  // take in the rest of it; where the line goes on up or down, the join lies within them.
  const double width = knots.d.x - knots.a.x, height = knots.d.y - knots.a.y;
  const int direction = (height > 0) - (height < 0);
  if (at_curve_end() && (direction == 0 || direction != curve_end_.direction)) {
    // How often the flattening halves either end, from the curves' shape, or by halving
    // where that is too close to tell.
    const FixedKnots& before = curve_end_.knots;
    const int in_halvings =
        smoothed_end_halvings(cubic_chords::pixels(before.dx - before.ax), cubic_chords::pixels(before.dy - before.ay),
                              kMaxHalvings);
    const int out_halvings = smoothed_end_halvings(width, height, kMaxHalvings);
    const Knot in = in_halvings >= 0 ? last_chord_start_after(before, in_halvings)
                                     : last_chord_start(before, kMaxHalvings);
    const Knot out = out_halvings >= 0 ? first_chord_end_after(fixed, out_halvings) : first_chord_end(fixed, kMaxHalvings);
    const Heading arriving = Heading::of(in.x, in.y, x_, y_), leaving = Heading::of(x_, y_, out.x, out.y);
    stroker_.join(x_, y_, arriving, leaving, SegmentStroker::JoinPart::outer_edges);
  }
  // Each strip holds the curve's stretch between its crossings of the strip's edges,
  // which is all the envelope keeps of it. Where the pen goes on from a dense segment, the
  // stretches join nothing: they go straight into the envelopes' strips, as `to` would
  // take them; elsewhere the first one is drawn as any segment (its join, or the run's
  // start).
  const bool direct = segments_ > 0 && !sparse_;
  if (!(direct && cross_within_grid(knots))) trace_stretches(knots, direct);
  curve_end_ = {fixed, direction, x_, y_, segments_};
}

bool StripPen::cross_within_grid(const Knots& k) {
  const long first = grid_.index(k.a.x), last = grid_.index(k.d.x);
  if (!(first >= 0 && last < grid_.count && last - first < kMostCrossings)) return false;
  // The crossings lie at the left edges of strips first + 1 .. last, that of `last` only
  // where the curve ends on it.
  float ys[kMostCrossings];
  int crossings = 0;
  double from_x = x_, from_y = y_;  // where the last stretch starts
  cross_strip_edges(k, grid_, [&](long, double x, double y) {
    ys[crossings++] = static_cast<float>(y);
    from_x = x;
    from_y = y;
  });
  const int strips = static_cast<int>(last - first);
  if (crossings < strips) ys[strips - 1] = static_cast<float>(k.d.y);
  const float x = static_cast<float>(k.d.x), y = static_cast<float>(k.d.y);
  dense_.add_crossings(first, ys, strips, x, y);
  if (centre_) centre_->add_crossings(first, ys, strips, x, y);
  segments_ += crossings + 1;
  px_ = from_x;
  py_ = from_y;
  x_ = k.d.x;
  y_ = k.d.y;
  return true;
}

void StripPen::trace_stretches(const Knots& k, bool direct) {
  const bool in_sight = k.a.x >= low_ && k.d.x <= high_;
  direct = direct && in_sight;
  const auto stretch_to = [&](double x, double y) {
    if (!direct) {
      to(x, y, kTracedFrom);
      direct = in_sight;
      return;
    }
    if (centre_) centre_->add_segment(x_, y_, x, y);
    dense_.add_segment(x_, y_, x, y);
    ++segments_;
    px_ = x_;
    py_ = y_;
    x_ = x;
    y_ = y;
  };
  cross_strip_edges(k, grid_, [&](long, double x, double y) { stretch_to(x, y); });
  stretch_to(k.d.x, k.d.y);
}

void StripPen::finish() { end_run(); }

void StripPen::start_or_turn(double ax, double ay, double x, double y, bool sparse) {
  Heading heading;
  if (sparse) {
    heading = stroker_.segment(ax, ay, x, y);
  } else {
    dense_.add_segment(ax, ay, x, y);
  }
  if (segments_ == 0) {
    sx_ = ax;
    sy_ = ay;
    s2x_ = x;
    s2y_ = y;
    first_sparse_ = sparse;
  } else if (sparse || sparse_) {
    // A dense segment's stroke is not a rectangle here, which the join would border.
    const Heading in = sparse_ ? heading_ : Heading::of(px_, py_, ax, ay);
    stroker_.join(ax, ay, in, sparse ? heading : Heading::of(ax, ay, x, y), SegmentStroker::JoinPart::whole);
  }
  heading_ = heading;
}

namespace {

constexpr double kSteps = ValueSteps::kPerPixel;
constexpr double kStripSteps = ValueSteps::kPerStrip;
// Far enough above and below the mask for any line in sight, near enough that a position
// keeps a fine fraction of a step.
constexpr double kYReach = 1LL << 32;

// A whole number of steps that converts to an integer exactly.
bool is_step(double steps) { return std::abs(steps) < 0x1p52 && steps == std::floor(steps); }

// Where `steps` places a value, mask pixels.
double x_at(const ValueSteps& steps, const TimestampedValue& value) {
  return static_cast<double>(static_cast<int64_t>(steps.x_of(value)) + steps.x_origin) / kSteps;
}
double y_at(const ValueSteps& steps, const TimestampedValue& value) {
  return static_cast<double>(static_cast<int64_t>(steps.y_of(value)) + steps.y_origin) / kSteps;
}

}  // namespace

namespace {

// The values, as order keys, whose y `steps` places within its bounds (y falls as the
// value grows, or rises: rounding keeps the order either way); an empty range where
// none is.
std::pair<int64_t, int64_t> drawable_keys(const ValueSteps& steps) {
  const auto within = [&](double value) {
    const double y = steps.y_at_zero - value * steps.y_per_unit;
    return y >= steps.y_low && y <= steps.y_high;
  };
  double low = -DBL_MAX, high = DBL_MAX;
  if (steps.y_per_unit != 0) {
    const double a = (steps.y_at_zero - steps.y_high) / steps.y_per_unit;
    const double b = (steps.y_at_zero - steps.y_low) / steps.y_per_unit;
    low = std::max(std::min(a, b), -DBL_MAX);
    high = std::min(std::max(a, b), DBL_MAX);
  }
  // Division rounds: a few steps inwards reach values that are surely within.
  for (int i = 0; i < 8 && low <= high && !within(low); ++i) low = std::nextafter(low, HUGE_VAL);
  for (int i = 0; i < 8 && low <= high && !within(high); ++i) high = std::nextafter(high, -HUGE_VAL);
  if (!(low <= high && within(low) && within(high))) return {1, 0};
  return {order_key(low), order_key(high)};
}

}  // namespace

ValueSteps StripPen::steps_of(const ValueProjection& projection, bool in_time_order) const {
  const TimeScale time = projection.time_scale();
  const double scale = target_.scale;
  const double x_origin = grid_.origin * kSteps;
  const double y_origin = std::floor(target_.y0 * kSteps) - kYReach;
  ValueSteps steps;
  steps.time = time.timestamp;
  steps.x_at_time = (time.x * scale + target_.x0 - grid_.offset) * kSteps - x_origin + 0.5;
  steps.x_per_ms = time.pixels_per_ms * scale * kSteps;
  steps.y_at_zero = (projection.baseline() * scale + target_.y0) * kSteps - y_origin + 0.5;
  steps.y_per_unit = projection.ratio() * scale * kSteps;
  const bool usable = std::isfinite(steps.time + steps.x_at_time + steps.x_per_ms + steps.y_at_zero +
                                    steps.y_per_unit);
  // The strips whose points lie more than a pixel inside the area, right of where no
  // segment starts, and well within the projection's limits.
  const double reach = ValueProjection::kMaxCoordinate * scale;
  const double area_left = ValueProjection::kOutOfAreaLimit * scale + target_.x0 + 1;
  const double first = std::max(0.0, std::floor((area_left - grid_.origin) * StripGrid::kPerPixel) + 1);
  if (!usable || !in_time_order || !(steps.x_per_ms > 0) || !is_step(x_origin) ||
      !(grid_.left(grid_.count) + 1 - target_.x0 < reach)) {
    return steps;
  }
  steps.x_low = first * kStripSteps;
  steps.x_high = grid_.count * kStripSteps - 1;
  // Within reach of the mask and clear of the clamping, with a step to spare.
  steps.y_low = std::max((target_.y0 - reach) * kSteps - y_origin + 1, 1.0);
  steps.y_high = std::min((target_.y0 + reach) * kSteps - y_origin - 1, 2 * kYReach);
  std::tie(steps.key_low, steps.key_high) = drawable_keys(steps);
  steps.x_origin = static_cast<int64_t>(x_origin);
  steps.y_origin = static_cast<int64_t>(y_origin);
  return steps;
}

// Merges the stretch of strip j into its strip and moves the pen to its last point: the
// stretch's first, last, least and most values.
inline void StripPen::settle(int j, const TimestampedValue& first, const TimestampedValue& last,
                             const TimestampedValue& least, const TimestampedValue& most, const ValueSteps& steps) {
  // y falls as the value grows, unless the value axis is upside down.
  const bool falls = steps.y_per_unit >= 0;
  const TimestampedValue& top = falls ? most : least;
  const TimestampedValue& bottom = falls ? least : most;
  const double x = x_at(steps, last), y = y_at(steps, last);
  const auto f = [](double mask) { return static_cast<float>(mask); };
  const CenterlineEnvelope::Strip part{f(y_at(steps, top)),  f(y_at(steps, bottom)),
                                       f(y),
                                       f(y),
                                       f(x_at(steps, first)),
                                       f(x),
                                       f(x_at(steps, top)),
                                       f(x_at(steps, bottom))};
  dense_.merge(j, part);
  if (centre_) centre_->merge(j, part);
  x_ = x;
  y_ = y;
}

// The start of the last segment once `stretch` took the pen on from (from_x, from_y):
// the latest point before the last one that differs from it, the pen's own point as the
// stretch began included.
inline void StripPen::trace_back(const DenseStretch& stretch, double from_x, double from_y, const ValueSteps& steps) {
  for (const TimestampedValue* value = stretch.end - 1; value-- != stretch.first;) {
    const double before_x = x_at(steps, *value), before_y = y_at(steps, *value);
    if (before_x != x_ || before_y != y_) {
      px_ = before_x;
      py_ = before_y;
      return;
    }
  }
  if (from_x != x_ || from_y != y_) {
    px_ = from_x;
    py_ = from_y;
  }
}

// Inlined into take_dense: a call would spill its registers at every strip.
__attribute__((always_inline)) inline void StripPen::step_into(int k, double x, double y) {
  const double ax = x_, ay = y_;
  dense_.step(k - 1, ax, ay, x, y);
  if (centre_) centre_->step(k - 1, ax, ay, x, y);
  ++segments_;
  px_ = ax;
  py_ = ay;
  x_ = x;
  y_ = y;
}

void StripPen::scan_ahead(const TimestampedValue* begin, const TimestampedValue* end, int j, const ValueSteps& steps) {
  // From the strip after the pen's to that of the last value, within the grid.
  const double last_x = std::min(steps.x_of(end[-1]), steps.x_high);
  if (!(last_x >= steps.x_low)) return;
  const int last = static_cast<int>(static_cast<int64_t>(last_x) / ValueSteps::kPerStrip);
  if (last > j + 1) scan_.scan(begin, end, j + 1, last, steps, pool_);
}

std::size_t StripPen::take_dense(const TimestampedValue* begin, const TimestampedValue* end, const ValueSteps& map,
                                 ValueSpan& seen) {
  if (!takes_dense()) return 0;
  const double start_x = x_ * kSteps - static_cast<double>(map.x_origin);
  if (!(start_x >= map.x_low && start_x <= map.x_high) || !is_step(start_x) || map.key_low > map.key_high) {
    return 0;
  }
  const int j = static_cast<int>(start_x / kStripSteps);
  if (end - begin >= DenseScan::kFrom && pool_.parts() > 1) {
    if (!scan_.has_read(j + 1, end)) scan_ahead(begin, end, j, map);
    if (scan_.has_read(j + 1, end)) return take_strips<true>(begin, end, map, j, seen);
  }
  // Fewer values a call are read here, with no look-up at every strip.
  return take_strips<false>(begin, end, map, j, seen);
}

template <bool kScanned>
std::size_t StripPen::take_strips(const TimestampedValue* begin, const TimestampedValue* end, const ValueSteps& map,
                                  int j, ValueSpan& seen) {
  const ValueSteps steps = map;
  // A drawable value's key less the lowest one, unsigned: one comparison tells.
  const uint64_t key_span = static_cast<uint64_t>(steps.key_high) - static_cast<uint64_t>(steps.key_low);
  const auto drawable = [&](int64_t key) {
    return static_cast<uint64_t>(key) - static_cast<uint64_t>(steps.key_low) <= key_span;
  };
  int64_t least = INT64_MAX, most = INT64_MIN;  // of the values taken, as order keys
  const TimestampedValue* value = begin;
  // Later values lie no further left than the first, which the pen's rounding may have
  // placed in the strip before.
  bool entered = value != end && steps.x_of(*value) >= j * kStripSteps;
  // The last stretch settled and where the pen stood before it, while the pen stays at
  // its end: where the pen's last segment starts is looked for once, as it returns.
  DenseStretch last{};
  double last_from_x = 0, last_from_y = 0;
  bool pending = false;
  while (true) {
    const double edge = entered ? (j + 1) * kStripSteps : -HUGE_VAL;
    entered = true;
    const DenseScan::Entry* scanned = kScanned ? scan_.at(j, value, end) : nullptr;
    DenseStretch stretch = scanned ? scanned->stretch : DenseStretch::in(j, value, end, edge, steps);
    // The keys of the stretch lie between its extremes; a gap or a value out of reach
    // ends it just before.
    if (stretch.end != stretch.first && !(drawable(stretch.least) && drawable(stretch.most))) {
      const TimestampedValue* undrawable = stretch.first;
      while (drawable(order_key(undrawable->value))) ++undrawable;
      stretch = DenseStretch::in(j, stretch.first, undrawable, edge, steps);
      scanned = nullptr;
    }
    value = stretch.end;
    if (value != stretch.first) {
      last = stretch;
      last_from_x = x_;
      last_from_y = y_;
      pending = true;
      settle(j, scanned ? scanned->first : *stretch.first, scanned ? scanned->last : stretch.end[-1],
             scanned ? scanned->least : *stretch.least_at, scanned ? scanned->most : *stretch.most_at, steps);
      least = std::min(least, stretch.least);
      most = std::max(most, stretch.most);
    }
    if (value == end) break;
    // Into another strip: as `to` draws it, unless the segment is sparse.
    const TimestampedValue& next = scanned ? scanned->next : *value;
    const double sx = steps.x_of(next);
    const int64_t key = order_key(next.value);
    if (!(sx >= steps.x_low && sx <= steps.x_high) || !drawable(key)) break;
    const int64_t at_x = static_cast<int64_t>(sx);
    const double to_x = static_cast<double>(at_x + steps.x_origin) / kSteps;
    if (std::abs(to_x - x_) >= kTracedFrom) break;
    const double to_y = y_at(steps, next);
    const int k = static_cast<int>(at_x / ValueSteps::kPerStrip);
    if (k == j + 1) {
      step_into(k, to_x, to_y);
      pending = false;
    } else if (to_x != x_ || to_y != y_) {
      to(to_x, to_y);
      pending = false;
    }
    least = std::min(least, key);
    most = std::max(most, key);
    ++value;
    j = k;
  }
  if (pending) trace_back(last, last_from_x, last_from_y, steps);
  if (least <= most) {
    seen.lowest = std::min(seen.lowest, from_order_key(least));
    seen.highest = std::max(seen.highest, from_order_key(most));
  }
  return static_cast<std::size_t>(value - begin);
}

std::size_t StripPen::take_sparse(const TimestampedValue* begin, const TimestampedValue* end,
                                  const ValueProjection& projection, ValueSpan& seen) {
  if (!has_point_) return 0;
  double lowest = seen.lowest, highest = seen.highest;
  const TimestampedValue* value = begin;
  while (value != end) {
    const Point point = projection.point_of(*value);
    // A gap, or a point left of the limit (or at no x), which the line builder must see.
    if (!(point.x >= ValueProjection::kOutOfAreaLimit) || point.y != point.y) break;
    // As line_to, the pen having a point.
    to(mask_x(point.x), target_.mask_y(point.y));
    lowest = std::min(lowest, value->value);
    highest = std::max(highest, value->value);
    ++value;
    if (segments_ > 0 && !sparse_ && std::abs(x_ - px_) < kTracedFrom) break;
  }
  seen.lowest = lowest;
  seen.highest = highest;
  return static_cast<std::size_t>(value - begin);
}

void StripPen::end_run() {
  if (segments_ > 0) {
    if (first_sparse_) stroker_.cap(sx_, sy_, s2x_, s2y_);
    if (sparse_) stroker_.cap(x_, y_, px_, py_);
  }
  segments_ = 0;
  has_point_ = false;
}

}  // namespace Ondrel::detail
