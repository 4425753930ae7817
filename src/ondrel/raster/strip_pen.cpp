#include <ondrel/raster/strip_pen.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ondrel::detail {

StripPen::StripPen(const RasterTarget& target, const StripGrid& grid, const StrokeStyle& style,
                   CenterlineEnvelope& dense, StripSpans& spans, CenterlineEnvelope* centre)
    : target_(target), grid_(grid), dense_(dense), centre_(centre), stroker_(grid, spans, style) {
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

void StripPen::curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!has_point_) move_to(x1, y1);
  const double ax = x_, ay = y_;
  const double bx = mask_x(x1), by = target_.mask_y(y1);
  const double cx = mask_x(x2), cy = target_.mask_y(y2);
  const double dx = mask_x(x3), dy = target_.mask_y(y3);
  const double span = std::max({ax, bx, cx, dx}) - std::min({ax, bx, cx, dx});
  const bool hidden = std::max({ax, bx, cx, dx}) < low_ || std::min({ax, bx, cx, dx}) > high_;
  if (span < kDenseWidth || hidden || !std::isfinite(span)) {
    to(dx, dy);
    return;
  }
  // Pieces about a device pixel long, which keeps the chords within a small fraction of a
  // pixel of the curve; bounded so that a curve far outside the mask costs little.
  const double length = std::hypot(bx - ax, by - ay) + std::hypot(cx - bx, cy - by) + std::hypot(dx - cx, dy - cy);
  const int pieces = static_cast<int>(std::clamp(std::ceil(2 * length), 2.0, 128.0));
  for (int i = 1; i <= pieces; ++i) {
    const double t = static_cast<double>(i) / pieces, u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    to(b0 * ax + b1 * bx + b2 * cx + b3 * dx, b0 * ay + b1 * by + b2 * cy + b3 * dy, true);
  }
}

void StripPen::finish() { end_run(); }

namespace {

constexpr double kSteps = ValueSteps::kPerPixel;
constexpr double kStripSteps = ValueSteps::kPerStrip;
// Far enough above and below the mask for any line in sight, near enough that a position
// keeps a fine fraction of a step.
constexpr double kYReach = 1LL << 32;

// A whole number of steps that converts to an integer exactly.
bool is_step(double steps) { return std::abs(steps) < 0x1p52 && steps == std::floor(steps); }

}  // namespace

// The values of one strip that `take_dense` took, in order, and their extremes.
struct StripPen::Stretch {
  int j;
  const TimestampedValue* first;
  const TimestampedValue* end;
  const TimestampedValue* lowest_at;
  const TimestampedValue* highest_at;
  int64_t lowest, highest, last;  // y steps
};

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
  const bool usable = std::isfinite(steps.time + steps.x_at_time + steps.x_per_ms + steps.y_at_zero + steps.y_per_unit);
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
  steps.x_origin = static_cast<int64_t>(x_origin);
  steps.y_origin = static_cast<int64_t>(y_origin);
  return steps;
}

std::size_t StripPen::take_dense(const TimestampedValue* begin, const TimestampedValue* end, const ValueSteps& map,
                                 ValueSpan& seen) {
  if (!has_point_ || segments_ == 0 || sparse_) return 0;
  const ValueSteps steps = map;
  const double start_x = x_ * kSteps - static_cast<double>(steps.x_origin);
  const double start_y = y_ * kSteps - static_cast<double>(steps.y_origin);
  if (!(start_x >= steps.x_low && start_x <= steps.x_high && start_y >= steps.y_low && start_y <= steps.y_high) ||
      !is_step(start_x) || !is_step(start_y)) {
    return 0;
  }
  int j = static_cast<int>(start_x / kStripSteps);
  int64_t y = static_cast<int64_t>(start_y);
  double lowest = seen.lowest, highest = seen.highest;
  const TimestampedValue* value = begin;
  while (true) {
    // The values that stay in strip j: their extremes, selected rather than branched to.
    const double strip_low = j * kStripSteps, strip_high = strip_low + kStripSteps;
    Stretch stretch{j, value, end, value, value, INT64_MAX, INT64_MIN, y};
    bool drawable = true;
    for (; value != end; ++value) {
      const double sx = steps.x_of(*value);
      if (!(sx >= strip_low && sx < strip_high)) break;
      const double sy = steps.y_of(*value);
      if (!(sy >= steps.y_low && sy <= steps.y_high)) {
        drawable = false;
        break;
      }
      const int64_t at = static_cast<int64_t>(sy);
      const bool lower = at < stretch.lowest, higher = at > stretch.highest;
      stretch.lowest = lower ? at : stretch.lowest;
      stretch.lowest_at = lower ? value : stretch.lowest_at;
      stretch.highest = higher ? at : stretch.highest;
      stretch.highest_at = higher ? value : stretch.highest_at;
      stretch.last = at;
      lowest = std::min(lowest, value->value);
      highest = std::max(highest, value->value);
    }
    stretch.end = value;
    if (value != stretch.first) settle(stretch, steps);
    if (value == end || !drawable) break;
    // Into another strip: as `to` draws it, unless the segment is sparse.
    const double sx = steps.x_of(*value), sy = steps.y_of(*value);
    if (!(sx >= steps.x_low && sx <= steps.x_high && sy >= steps.y_low && sy <= steps.y_high)) break;
    const int64_t at_x = static_cast<int64_t>(sx);
    y = static_cast<int64_t>(sy);
    const double to_x = static_cast<double>(at_x + steps.x_origin) / kSteps;
    const double to_y = static_cast<double>(y + steps.y_origin) / kSteps;
    if (std::abs(to_x - x_) >= kDenseWidth) break;
    to(to_x, to_y);
    lowest = std::min(lowest, value->value);
    highest = std::max(highest, value->value);
    ++value;
    j = static_cast<int>(at_x / ValueSteps::kPerStrip);
  }
  seen.lowest = lowest;
  seen.highest = highest;
  return static_cast<std::size_t>(value - begin);
}

// Merges the stretch into its strip and moves the pen to its last point, after the
// last segment of some length.
void StripPen::settle(const Stretch& stretch, const ValueSteps& steps) {
  const auto x_at = [&](const TimestampedValue* value) {
    return static_cast<int64_t>(steps.x_of(*value)) + steps.x_origin;
  };
  const auto mask = [](int64_t at) { return static_cast<double>(at) / kSteps; };
  const auto strip_x = [&](const TimestampedValue* value) { return static_cast<float>(mask(x_at(value))); };
  const auto strip_y = [&](int64_t at) { return static_cast<float>(mask(at + steps.y_origin)); };
  const TimestampedValue* last = stretch.end - 1;
  const CenterlineEnvelope::Strip part{strip_y(stretch.lowest),  strip_y(stretch.highest),
                                       strip_y(stretch.last),    strip_y(stretch.last),
                                       strip_x(stretch.first),   strip_x(last),
                                       strip_x(stretch.lowest_at), strip_x(stretch.highest_at)};
  dense_.merge(stretch.j, part);
  if (centre_) centre_->merge(stretch.j, part);
  const double x = mask(x_at(last)), y = mask(stretch.last + steps.y_origin);
  // The start of the last segment: the latest point before the last one that differs
  // from it, the pen's own point as the stretch began included.
  for (const TimestampedValue* value = last; value-- != stretch.first;) {
    const double before_x = mask(x_at(value)), before_y = mask(static_cast<int64_t>(steps.y_of(*value)) + steps.y_origin);
    if (before_x != x || before_y != y) {
      px_ = before_x;
      py_ = before_y;
      x_ = x;
      y_ = y;
      return;
    }
  }
  if (x_ != x || y_ != y) {
    px_ = x_;
    py_ = y_;
  }
  x_ = x;
  y_ = y;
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
