#pragma once

#include <optional>

namespace Ondrel {

/// What a chart asks its time axis to show: the moment at the right edge of the drawing
/// area and how many seconds the drawing area spans. An unset end follows the clock; an
/// unset span keeps the time axis' own scale (`XAxis::get_ratio`).
struct TimeView {
  std::optional<double> end;   ///< milliseconds since the epoch
  std::optional<double> span;  ///< seconds, greater than 0
};

/// The time axis of one frame: the moment at the right edge of the drawing area and the
/// horizontal scale. Every position along the time axis derives from these two numbers.
struct TimeWindow {
  double end = 0;                ///< milliseconds since the epoch at the right edge
  double pixels_per_second = 0;  ///< 0 or less, or NaN: nothing can be placed

  /// How many pixels left of the right edge the moment `timestamp` (milliseconds) lies.
  double offset_of(double timestamp) const { return (pixels_per_second * (end - timestamp)) / 1000; }
  /// Horizontal position of the moment `timestamp` (milliseconds) for a right edge at `right`.
  double x_of(double timestamp, double right) const { return right - offset_of(timestamp); }
  /// The moment (milliseconds) at horizontal position `x` for a right edge at `right`.
  double time_at(double x, double right) const { return end - (right - x) * 1000 / pixels_per_second; }
};

}  // namespace Ondrel
