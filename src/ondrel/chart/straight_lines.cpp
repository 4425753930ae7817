/*
 * Draws thin vertical and horizontal lines by writing blended pixels into an image surface instead
 * of stroking them. A StraightLines is first built from a Cairo context, which succeeds only if
 * its state passes a series of tests, and it then holds a copy of the style, clip and offsets.
 * Both public blend calls add the device offset and share one routine, which works in 1/256 pixel
 * units and swaps the roles of columns and rows. A false result means that no pixel was touched
 * and the caller has to stroke the line.
 */
#include <ondrel/chart/straight_lines.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/raster/exact_paths.hpp>
#include <ondrel/raster/pixman_rounding.hpp>
#include <ondrel/raster/solid_blend.hpp>

namespace Ondrel::detail {

namespace {

// Coverage is summed in 1/256 of a pixel both ways; thinner boxes were not checked.
constexpr long kSteps = 256;
// 32 steps, an eighth of a pixel.
constexpr long kThinnest = kSteps / 8;
// Coordinates beyond this many pixels are left to Cairo.
constexpr double kReach = 1 << 22;

// False for NaN but true for infinities, which floor returns unchanged.
bool whole(double v) { return v == std::floor(v); }

// `v` in 1/256 pixel when it lies on that grid within reach.
std::optional<long> on_grid(double v) {
  // For example 10.5 gives 2688, while 0.1 gives 25.6 and is refused. The negated comparison below
  // also turns NaN away.
  const double steps = v * kSteps;
  if (!(std::fabs(v) < kReach) || !whole(steps)) return std::nullopt;
  return static_cast<long>(steps);
}

// Rounded to the grid as Cairo converts to its fixed point: to nearest, ties to even.
long to_grid(double v) { return std::lrint(v * kSteps); }

// Rounds down for a positive `b`, where plain division rounds towards zero: -1 / 256 gives -1
// here, so a position just left of the image falls in column -1 and not in column 0.
long floor_div(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// The result is a snapshot: later changes to the context's style, clip or matrix do not reach it.
// It holds the surface and its pixels without taking a reference, so it must not be used after the
// surface is gone.
std::optional<StraightLines> StraightLines::of(cairo_t* cr) {
  if (exact_paths_requested(cr) || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return std::nullopt;
  // Lines two pixels wide or more never lie within one pixel column.
  const double half_width = cairo_get_line_width(cr) / 2;
  if (!(half_width < 1) || cairo_get_dash_count(cr) > 0 || cairo_get_line_cap(cr) != CAIRO_LINE_CAP_BUTT ||
      cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT) {
    return std::nullopt;
  }
  double red = 0, green = 0, blue = 0, alpha = 0;
  // Fails for a source that is not one solid colour, such as a gradient.
  if (cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS) {
    return std::nullopt;
  }
  // An opaque colour takes another of Cairo's paths.
  const uint32_t a = pixman_channel(alpha);
  if (a >= 255) return std::nullopt;
  cairo_surface_t* surface = cairo_get_target(cr);
  // Inside a pushed group, drawing goes to the group's surface, so writing to the target's pixels
  // would bypass the group.
  if (cairo_get_group_target(cr) != surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return std::nullopt;
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double sx = 0, sy = 0, ox = 0, oy = 0;
  cairo_surface_get_device_scale(surface, &sx, &sy);
  cairo_surface_get_device_offset(surface, &ox, &oy);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || sx != 1 || sy != 1) return std::nullopt;
  StraightLines lines;
  lines.offset_x_ = m.x0 + ox;
  lines.offset_y_ = m.y0 + oy;
  if (!whole(lines.offset_x_) || !whole(lines.offset_y_)) return std::nullopt;

  // Cairo reports the clip in user space and sets an error status when rectangles cannot express
  // it. The list has to be destroyed in either case, so the rectangle is copied out first.
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  const bool one_rectangle = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
  const cairo_rectangle_t r = one_rectangle ? clip->rectangles[0] : cairo_rectangle_t{};
  cairo_rectangle_list_destroy(clip);
  if (!one_rectangle) return std::nullopt;
  const double left = r.x + lines.offset_x_, top = r.y + lines.offset_y_;
  const double right = left + r.width, bottom = top + r.height;
  const double width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  if (!(whole(left) && whole(top) && whole(right) && whole(bottom))) return std::nullopt;
  // Cutting the clip to the image keeps the pixel writes inside its buffer.
  lines.clip_left_ = static_cast<long>(std::max(left, 0.0));
  lines.clip_top_ = static_cast<long>(std::max(top, 0.0));
  lines.clip_right_ = static_cast<long>(std::min(right, width));
  lines.clip_bottom_ = static_cast<long>(std::min(bottom, height));

  lines.surface_ = surface;
  lines.color_ = pixman_argb32(red * alpha, green * alpha, blue * alpha, alpha);
  lines.half_width_ = half_width;
  lines.pixels_ = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  // Cairo gives the stride in bytes; a pixel takes four.
  lines.stride_ = cairo_image_surface_get_stride(surface) / 4;
  return lines;
}

bool StraightLines::blend_vertical(double x, double y0, double y1) const {
  return blend(x + offset_x_, std::min(y0, y1) + offset_y_, std::max(y0, y1) + offset_y_, true);
}

bool StraightLines::blend_horizontal(double y, double x0, double x1) const {
  return blend(y + offset_y_, std::min(x0, x1) + offset_x_, std::max(x0, x1) + offset_x_, false);
}

// A vertical line at 10.5, one pixel wide, from 2.25 to 5 has edges 2560 and 2816, hence column 10
// and a width of 256. Its ends are 576 and 1280, so it covers rows 2 to 4. Row 2 holds 192 steps
// of its length and gets coverage 192; rows 3 and 4 are full, and their 256 is capped at 255.
bool StraightLines::blend(double centre, double from, double to, bool vertical) const {
  const std::optional<long> middle = on_grid(centre), start = on_grid(from), end = on_grid(to);
  if (!middle || !start || !end) return false;
  // The centre and ends must lie exactly on the grid, but the edges are rounded to it.
  const long low = to_grid(centre - half_width_), high = to_grid(centre + half_width_);
  const long across = high - low;
  const long line = floor_div(low, kSteps);  // the pixel column or row
  // The far edge is exclusive, hence the minus one: a box that ends exactly on a pixel boundary
  // still lies in one column.
  if (across < kThinnest || floor_div(high - 1, kSteps) != line) return false;
  const long line_begin = vertical ? clip_left_ : clip_top_, line_end = vertical ? clip_right_ : clip_bottom_;
  const long along_begin = vertical ? clip_top_ : clip_left_, along_end = vertical ? clip_bottom_ : clip_right_;
  // An empty or fully clipped line counts as done, so the caller does not stroke it.
  if (*start >= *end || line < line_begin || line >= line_end) return true;
  const long first = std::max(floor_div(*start, kSteps), along_begin);
  const long last = std::min(floor_div(*end - 1, kSteps), along_end - 1);
  if (first > last) return true;
  // A pixel's coverage: the box's area in it, in 1/256 of the pixel, rounded down.
  const auto blend_pixels = [&](long begin, long count) {
    if (count <= 0) return;
    const long along = std::min(*end, (begin + 1) * kSteps) - std::max(*start, begin * kSteps);
    const SolidOver over = SolidOver::of(color_, static_cast<uint32_t>(std::min(255L, across * along / kSteps)));
    if (vertical) {
      blend_column(pixels_ + begin * stride_ + line, stride_, static_cast<int>(count), over);
    } else {
      blend_row(pixels_ + line * stride_ + begin, static_cast<int>(count), over);
    }
  };
  // Cairo requires a flush before its pixels are changed directly and a dirty mark afterwards.
  cairo_surface_flush(surface_);
  // The pixels the ends lie in may be covered in part; those between them wholly.
  blend_pixels(first, 1);
  // The count is zero or negative for lines of one or two pixels, which the lambda ignores.
  blend_pixels(first + 1, last - first - 1);
  // When both ends share a pixel, the first call has already counted them both.
  if (last > first) blend_pixels(last, 1);
  const int length = static_cast<int>(last - first + 1);
  if (vertical) {
    cairo_surface_mark_dirty_rectangle(surface_, static_cast<int>(line), static_cast<int>(first), 1, length);
  } else {
    cairo_surface_mark_dirty_rectangle(surface_, static_cast<int>(first), static_cast<int>(line), length, 1);
  }
  return true;
}

}  // namespace Ondrel::detail
