#pragma once

#include <cmath>

#include <ondrel/raster/raster_target.hpp>

namespace Ondrel::detail {

/// The sub-columns of a coverage mask: strips a quarter of a device pixel wide whose
/// edges lie at fixed times (multiples of the time a strip spans), so that from one
/// frame to the next a scrolling line moves with its strips instead of being sampled
/// anew. The strips cover the mask and `margin` device pixels beyond either side.
struct StripGrid {
  static constexpr int kPerPixel = 4;
  static constexpr double kWidth = 1.0 / kPerPixel;

  double origin = 0;  ///< mask x of strip 0's left edge, on the 1/256 pixel grid
  double offset = 0;  ///< how far the exact edge lies right of `origin`
  int count = 0;

  /// The grid of a mask `width` pixels wide on which the time `anchor_time` lies at mask
  /// x `anchor_x` and time runs at `pixels_per_ms` mask pixels per millisecond. Without
  /// a usable time scale the edges fall on the pixels' quarters.
  static StripGrid anchored(int width, int margin, double anchor_x, double anchor_time, double pixels_per_ms) {
    double edge = 0;  // the mask x of some strip edge
    if (std::isfinite(anchor_x) && std::isfinite(anchor_time) && pixels_per_ms > 0 && std::isfinite(pixels_per_ms)) {
      const double strips = anchor_time * pixels_per_ms / kWidth;
      edge = anchor_x - (strips - std::floor(strips)) * kWidth;
    }
    const double phase = std::isfinite(edge) ? edge - std::floor(edge / kWidth) * kWidth : 0;  // in [0, kWidth)
    StripGrid grid;
    const double exact_origin = phase - kWidth - margin;
    grid.origin = RasterTarget::on_grid(exact_origin);
    grid.offset = exact_origin - grid.origin;
    grid.count = static_cast<int>(std::ceil((width + margin - grid.origin) / kWidth));
    return grid;
  }

  /// Mask x `x` on the 1/256 pixel grid as seen from the strips: a drift that moves the
  /// points and the strips together leaves each point where it was among the strips.
  double snap(double x) const { return RasterTarget::on_grid(unsnapped(x)); }
  /// `snap(x)` before it is rounded to the grid.
  double unsnapped(double x) const { return x - offset; }
  double left(int j) const { return origin + j * kWidth; }
  double center(int j) const { return origin + (j + 0.5) * kWidth; }
  /// The strip holding mask x `x`, which may lie outside [0, count).
  long index(double x) const { return static_cast<long>(std::floor((x - origin) * kPerPixel)); }
};

}  // namespace Ondrel::detail
