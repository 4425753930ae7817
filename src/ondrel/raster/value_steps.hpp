#pragma once

#include <cstdint>

#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/values/timestamped_value.hpp>

namespace Ondrel::detail {

/// Where the values of one frame land among a pen's strips, in steps of 1/256 mask pixel
/// (the grid that positions are rounded to), counted from the first strip's left edge
/// (x) and from far above the mask (y), plus half a step: one multiply-add per coordinate
/// and a conversion to an integer round a position. Only positions within the bounds are
/// taken, where the projection neither clamps nor leaves a gap and x grows with the stamp.
struct ValueSteps {
  static constexpr int64_t kPerPixel = 256;
  static constexpr int64_t kPerStrip = kPerPixel / StripGrid::kPerPixel;

  double time = 0;        ///< a reference stamp
  double x_at_time = 0;   ///< where it lands
  double x_per_ms = 0;
  double y_at_zero = 0;   ///< where value 0 lands
  double y_per_unit = 0;  ///< how far down one value unit goes
  /// The positions taken (x within the strips that lie wholly in the area); an empty
  /// range takes none.
  ///@{
  double x_low = 0, x_high = -1;
  double y_low = 0, y_high = -1;
  ///@}
  /// The values whose y lies within the bounds, as order keys (see dense_stretch.hpp).
  int64_t key_low = 1, key_high = 0;
  int64_t x_origin = 0;  ///< mask steps of x = 0 here
  int64_t y_origin = 0;  ///< mask steps of y = 0 here

  double x_of(const TimestampedValue& value) const { return (value.timestamp - time) * x_per_ms + x_at_time; }
  double y_of(const TimestampedValue& value) const { return y_at_zero - value.value * y_per_unit; }
};

}  // namespace Ondrel::detail
