#pragma once

#include <ondrel/values/timestamped_value.hpp>

namespace Ondrel {

/// A value projected onto the drawing area for one frame, in widget pixels.
///
/// `height` is the value times the value axis ratio, so that y + height is the bottom
/// edge of the drawing area (negative for negative values).
struct Point {
  /// Position and height above the bottom edge, in pixels.
  ///@{
  double x = 0;
  double y = 0;
  double height = 0;
  ///@}
  /// The value this point was projected from.
  TimestampedValue data;
};

}  // namespace Ondrel
