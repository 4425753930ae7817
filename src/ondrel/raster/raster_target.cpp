/*
 * Decides whether a context can be drawn to as plain pixels and, if so, works out the whole-pixel
 * rectangle around its clip and how user space maps into it. Dashes, a request for exact paths or
 * an unsuitable surface or transform give nullopt.
 */
#include <ondrel/raster/raster_target.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/raster/exact_paths.hpp>

namespace Ondrel::detail {

bool is_raster_surface(cairo_surface_t* surface) {
  switch (cairo_surface_get_type(surface)) {
    case CAIRO_SURFACE_TYPE_IMAGE:
    case CAIRO_SURFACE_TYPE_XLIB:
    case CAIRO_SURFACE_TYPE_XCB:
      return true;
    default:
      return false;
  }
}

std::optional<RasterTarget> raster_target(cairo_t* cr) {
  if (exact_paths_requested(cr) || !is_raster_surface(cairo_get_target(cr))) return std::nullopt;
  if (cairo_get_dash_count(cr) > 0) return std::nullopt;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Refuses rotation, skew, mirroring and uneven scales, so that one factor serves both axes; the
  // negated test refuses NaN too.
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || m.xx != m.yy) return std::nullopt;
  cairo_surface_t* group = cairo_get_group_target(cr);
  double sx = 1, sy = 1, ox = 0, oy = 0;
  cairo_surface_get_device_scale(group, &sx, &sy);
  cairo_surface_get_device_offset(group, &ox, &oy);
  if (!(sx > 0) || sx != sy) return std::nullopt;

  RasterTarget target;
  target.device_scale = sx;
  target.scale = m.xx * sx;
  const double tx = m.x0 * sx + ox;  // device x of user x = 0
  const double ty = m.y0 * sy + oy;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  if (!(x2 > x1 && y2 > y1)) return target;

  // Rounded outwards to whole pixels: edges at 10.3 and 20.6 become 10 and 21, 11 wide.
  const double left = std::floor(x1 * target.scale + tx), right = std::ceil(x2 * target.scale + tx);
  const double top = std::floor(y1 * target.scale + ty), bottom = std::ceil(y2 * target.scale + ty);
  // Tested in doubles, before the casts to int could overflow.
  if (!((right - left) * (bottom - top) <= RasterTarget::kMaxPixels)) return std::nullopt;
  target.width = static_cast<int>(right - left);
  target.height = static_cast<int>(bottom - top);
  target.x0 = tx - left;
  target.y0 = ty - top;
  // Takes the device offset and scale back out: left 30, ox 10 and sx 2 give 10.
  target.place_x = (left - ox) / sx;
  target.place_y = (top - oy) / sy;
  target.pixel_left = left;
  target.pixel_top = top;
  return target;
}

}  // namespace Ondrel::detail
