#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <ondrel/projection/point.hpp>
#include <ondrel/projection/time_scale.hpp>
#include <ondrel/values/values.hpp>

namespace Ondrel {

class Config;
struct TimeWindow;

namespace detail {

/// Where one frame places the values of a buffer: what `Points` projects, one value at a
/// time, for code that walks the buffer itself instead of keeping a point per value.
///
/// The newest value anchors the spacing: every stamp lands by its age relative to it, and
/// `realtime_delta` is how far the newest lies left of the right edge of the time window.
class ValueProjection {
public:
  /// The placement of `values` (not empty) with the axes and boundaries of `config`.
  ValueProjection(const Values& values, const Config& config);

  /// The x of `timestamp`, clamped to ±kMaxCoordinate: the same positions as
  /// `TimeWindow::x_of` up to rounding.
  double x_of(double timestamp) const { return clamp(x_max_ - ((newest_ - timestamp) / 1000) * rx_ - delta_); }
  /// The point of `value`; its `y` is NaN where the value cannot be drawn (`is_gap`).
  Point point_of(const TimestampedValue& value) const {
    Point point;
    point.x = x_of(value.timestamp);
    point.height = ry_ * value.value;
    point.y = std::isfinite(point.height) ? clamp(baseline_ - value.value * ry_) : NAN;
    point.data = value;
    return point;
  }
  /// The index of the first value to project for a picture right of `left_limit`, as
  /// `Points::create_in_view` documents it; 0 where no value can be skipped.
  std::size_t first_in_view(const Values& values, double left_limit) const;

  /// The affine map from stamps to x that places the values (before clamping).
  TimeScale time_scale() const { return {newest_, x_max_ - delta_, rx_ / 1000}; }
  /// How far, in pixels, the newest value lies left of the right edge.
  double realtime_delta() const { return delta_; }
  /// The y of value 0 and the pixels per value unit (y = baseline - value * ratio).
  ///@{
  double baseline() const { return baseline_; }
  double ratio() const { return ry_; }
  ///@}

  /// The largest distance from the origin, in pixels, that a projected position keeps.
  static constexpr double kMaxCoordinate = 4194304;  // 2^22
  /// No point left of this x (widget pixels) is joined to the next one.
  static constexpr double kOutOfAreaLimit = -200;

private:
  static double clamp(double position) { return std::clamp(position, -kMaxCoordinate, kMaxCoordinate); }
  ValueProjection(const Values& values, const Config& config, const TimeWindow& window);
  // Stamps in time order then give x growing with the index, with no NaN among them.
  bool runs_left_to_right() const;

  double x_max_;
  double rx_;  // pixels per second
  double newest_;
  double delta_;
  double ry_;
  double baseline_;
};

}  // namespace detail
}  // namespace Ondrel
