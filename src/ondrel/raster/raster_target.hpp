#pragma once

#include <cairo.h>

#include <optional>

#include <ondrel/layout/padding.hpp>

namespace Ondrel::detail {

/// Where a serie's coverage masks lie on the surface a context paints: a rectangle of
/// whole device pixels of the context's group target, and the map from user space onto
/// it, a uniform scale and a translation.
struct RasterTarget {
  /// Masks larger than this on a side are not made: such a context is painted through paths.
  static constexpr int kMaxSide = 1 << 15;

  int width = 0;   ///< mask size in device pixels; 0 when the clip leaves nothing to paint
  int height = 0;
  double scale = 1;  ///< device pixels per user unit
  double x0 = 0;     ///< mask x of user x = 0
  double y0 = 0;     ///< mask y of user y = 0
  double place_x = 0;  ///< where the mask goes under the identity matrix
  double place_y = 0;
  double device_scale = 1;  ///< the group target's device scale

  double mask_x(double user_x) const { return user_x * scale + x0; }
  double mask_y(double user_y) const { return user_y * scale + y0; }
};

/// The masks' target for drawing within `area` (user space) on `cr`, or none when the
/// context must be painted through paths: exact paths asked for, a surface other than
/// an image or an X window (vector and recording surfaces), a dash, a transformation
/// other than a uniform scale and a translation, or an absurd size.
std::optional<RasterTarget> raster_target(cairo_t* cr, const Boundaries& area);

}  // namespace Ondrel::detail
