#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace Ondrel::detail {

/// Where a serie's coverage masks lie on the surface a context paints: the clip's
/// extents in whole device pixels of the context's group target, and the map from user
/// space onto them, a uniform scale and a translation.
struct RasterTarget {
  /// Masks of more pixels than this are not made: such a context is painted through paths.
  static constexpr double kMaxPixels = 1 << 24;

  int width = 0;   ///< mask size in device pixels; 0 when the clip leaves nothing to paint
  int height = 0;
  double scale = 1;  ///< device pixels per user unit
  double x0 = 0;     ///< mask x of user x = 0
  double y0 = 0;     ///< mask y of user y = 0
  double place_x = 0;  ///< where the mask goes under the identity matrix
  double place_y = 0;
  double device_scale = 1;  ///< the group target's device scale
  double pixel_left = 0;  ///< the group target's pixel under the mask's first column and row
  double pixel_top = 0;

  /// Positions on the grid of 1/256 pixel that Cairo rounds paths to, so that a drift far
  /// below it, as between two frames of a still chart, paints the same pixels.
  static double on_grid(double mask_position) {
    int64_t steps = 0;
    return grid_steps(mask_position, steps) ? static_cast<double>(steps) / 256 : mask_position;
  }
  /// The steps of 1/256 pixel that `on_grid` rounds `mask_position` to; false where it
  /// leaves the position as it is.
  static bool grid_steps(double mask_position, int64_t& steps) {
    const double scaled = mask_position * 256;
    // A conversion to an integer, which needs no call; far-away positions stay as they are.
    if (!(std::abs(scaled) < 1e15)) return false;
    steps = static_cast<int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
    return true;
  }
  /// Before rounding: x is rounded along with the strips (`StripGrid::snap`).
  double mask_x(double user_x) const { return user_x * scale + x0; }
  double mask_y(double user_y) const { return on_grid(unrounded_mask_y(user_y)); }
  /// `mask_y` before it is rounded to the grid.
  double unrounded_mask_y(double user_y) const { return user_y * scale + y0; }
};

/// Whether `surface` is made of pixels Cairo rasterizes into: an image or an X window,
/// not a vector or recording surface.
bool is_raster_surface(cairo_surface_t* surface);

/// The masks' target for drawing on `cr` within its clip, or none when the context must
/// be painted through paths: exact paths asked for, a surface other than an image or an
/// X window (vector and recording surfaces), a dash, a transformation other than a
/// uniform scale and a translation, or a clip of more than kMaxPixels.
std::optional<RasterTarget> raster_target(cairo_t* cr);

}  // namespace Ondrel::detail
