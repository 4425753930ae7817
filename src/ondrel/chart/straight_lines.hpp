#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Ondrel::detail {

/// Vertical and horizontal lines blended straight into an image's pixels, each as Cairo
/// strokes it on its own: where the stroke's box lies within one pixel column (or row),
/// Cairo paints each of its pixels through an A8 coverage of the box's area in it, at the
/// cost of a pass of its compositor per row for a vertical line. Only for what that has
/// been checked against: one translucent solid colour painted OVER an ARGB32 image, butt
/// caps, no dash, default antialiasing, a transformation that only moves by whole device
/// pixels, a clip of one rectangle of whole pixels, and positions on Cairo's grid of
/// 1/256 pixel.
class StraightLines {
public:
  /// The lines in the style `cr` would stroke them now, if they can be blended.
  static std::optional<StraightLines> of(cairo_t* cr);

  /// Blends the line from user (x, y0) to (x, y1), or from (x0, y) to (x1, y), when it can
  /// be: else returns false and the line is to be stroked. Lines that touch the same
  /// pixels add up, as separate strokes do.
  ///@{
  bool blend_vertical(double x, double y0, double y1) const;
  bool blend_horizontal(double y, double x0, double x1) const;
  ///@}

private:
  // A line across `centre` along from `from` to `to`, all in device pixels; `vertical`
  // tells which way.
  bool blend(double centre, double from, double to, bool vertical) const;

  cairo_surface_t* surface_ = nullptr;
  uint32_t* pixels_ = nullptr;
  std::ptrdiff_t stride_ = 0;  // in pixels
  uint32_t color_ = 0;         // premultiplied ARGB32, as pixman takes the source
  double offset_x_ = 0, offset_y_ = 0;  // device position of user (0, 0), whole pixels
  double half_width_ = 0;
  long clip_left_ = 0, clip_top_ = 0, clip_right_ = 0, clip_bottom_ = 0;  // device pixels
};

}  // namespace Ondrel::detail
