#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <ondrel/raster/coverage_mask.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/serie_raster.hpp>

namespace Ondrel::detail {

/// A premultiplied colour, each component in 0..1.
struct Premultiplied {
  double red = 0, green = 0, blue = 0, alpha = 0;
};

/// The colour of the components given, as Cairo takes them: each clamped into 0..1, and
/// transparent when one is not a number.
Premultiplied premultiplied(double red, double green, double blue, double alpha);
/// `below` after `above` is painted over it with the ATOP operator (its coverage kept, its
/// colour changed), rounded as Cairo's image surfaces round it.
Premultiplied atop(const Premultiplied& below, const Premultiplied& above);
/// `above` painted over `below` with the OVER operator, unrounded.
Premultiplied over(const Premultiplied& above, const Premultiplied& below);
/// The colour `cr`'s source has when it is a solid colour, premultiplied; false otherwise.
bool solid_source(cairo_t* cr, Premultiplied& color);
/// `c` in premultiplied ARGB32, as pixman takes it from Cairo.
uint32_t argb32(const Premultiplied& c);

/// How much of each pixel column of a frame's masks the passages through a band cover,
/// and the painting of a mask in a colour that goes, column by column, from one colour
/// where no passage runs to another where one covers the whole column.
///
/// Recolouring a painted line with the passages' full-height rectangles (through a group
/// and the ATOP operator) changes the line's colour by how much of each column the
/// rectangles cover: the same picture is painted here at once, through a single row of
/// colours repeated down the mask, with no group and one paint per mask.
class ColumnShades {
public:
  ColumnShades() = default;
  ~ColumnShades();
  ColumnShades(const ColumnShades&) = delete;
  ColumnShades& operator=(const ColumnShades&) = delete;

  /// Clears the coverage, for masks at `target` whose passages' rectangles reach from
  /// user y `top` to `bottom`.
  void reset(const RasterTarget& target, double top, double bottom);
  /// Adds the passage from user x `left` to `right` (either order); passages that overlap
  /// the one before are merged, so that what two rectangles share is covered once.
  void cover(double left, double right);

  /// Paints the context's source through `mask`: `outside` where no passage runs and, in
  /// the rows the passages' rectangles reach, `inside` as far as passages cover a column.
  /// Leaves the source as it was.
  void paint(cairo_t* cr, const CoverageMask& mask, const Premultiplied& outside, const Premultiplied& inside);
  /// Paints the line `raster`'s pen drew as `paint` paints its line's mask, which it
  /// need not make: where the columns can be blended straight into the image, each is
  /// blended as it is summed.
  void paint_stroke(cairo_t* cr, SerieRaster& raster, const Premultiplied& outside, const Premultiplied& inside);
  /// As `paint_stroke` for the area between `raster`'s centre line and `baseline` (user
  /// y), painted as `paint` paints its fill mask.
  void paint_fill_under(cairo_t* cr, SerieRaster& raster, double baseline, const Premultiplied& outside,
                        const Premultiplied& inside);
  /// As `paint_fill_under` in `fill_outside` and `fill_inside` and then `paint_stroke` in
  /// `line_outside` and `line_inside`, in one pass over the pixels where both blend
  /// straight into the image (SerieRaster::paint_line_and_fill); false, painting nothing,
  /// else.
  bool paint_fill_and_stroke(cairo_t* cr, SerieRaster& raster, double baseline, const Premultiplied& fill_outside,
                             const Premultiplied& fill_inside, const Premultiplied& line_outside,
                             const Premultiplied& line_inside);

private:
  void add(double left, double right);  // mask x
  /// `add` for a passage over more than one column, within 0 .. width.
  void add_across(double left, double right);
  void flush() {
    if (pending_) add(pending_left_, pending_right_);
    pending_ = false;
  }
  /// Flushes the passages and tells whether any covers a column, with a row to paint them.
  bool shaded();
  /// Whether the rows the passages' rectangles reach leave part of `cr`'s clip out, its
  /// extents then given in `clip`.
  bool beyond_rows(cairo_t* cr, cairo_rectangle_t& clip) const;
  /// Paints as `paint` paints the mask `make_mask()` makes, through
  /// `paint_straight(colors)`, which paints the mask's coverage in the source, or in the
  /// column colours `colors` when given, without making it where it can.
  template <typename PaintStraight, typename MakeMask>
  void paint_at_once(cairo_t* cr, const Premultiplied& outside, const Premultiplied& inside,
                     PaintStraight paint_straight, MakeMask make_mask);
  /// Fills the row and makes it the source under the identity matrix, where it lies
  /// under the masks' columns; returns the row's colours.
  const uint32_t* set_row_source(cairo_t* cr, const Premultiplied& outside, const Premultiplied& inside);
  /// Writes the colour of each column into `row` (premultiplied ARGB32, as wide as the masks).
  void shade_row(uint32_t* row, const Premultiplied& outside, const Premultiplied& inside) const;

  RasterTarget target_;
  double top_ = 0, bottom_ = 0;
  std::vector<float> cover_;  // per mask column, 0..1 once flushed
  bool covered_ = false;       // some column is covered
  double pending_left_ = 0, pending_right_ = 0;
  bool pending_ = false;
  cairo_surface_t* row_ = nullptr;  // one ARGB32 row, as wide as the mask
  // The colours of a fill and its line painted at once, per mask column.
  std::vector<uint32_t> fill_row_;
  std::vector<uint32_t> line_row_;
};

// Inline: a noisy band adds thousands of passages a frame, most a sliver of one column.
inline void ColumnShades::cover(double left, double right) {
  double from = target_.mask_x(left), to = target_.mask_x(right);
  if (to < from) std::swap(from, to);
  if (!(from < target_.width && to > 0)) return;
  if (pending_ && from <= pending_right_ && to >= pending_left_) {
    pending_left_ = std::min(pending_left_, from);
    pending_right_ = std::max(pending_right_, to);
    return;
  }
  flush();
  pending_ = true;
  pending_left_ = from;
  pending_right_ = to;
}

inline void ColumnShades::add(double left, double right) {
  // Both within 0 .. width once clamped, where a conversion takes the floor.
  left = std::max(left, 0.0);
  right = std::min(right, static_cast<double>(target_.width));
  if (!(left < right)) return;
  covered_ = true;
  const int first = static_cast<int>(left);
  if (right <= first + 1.0) {
    // Most passages of a noisy band: a sliver of one column.
    cover_[first] = std::min(1.0f, cover_[first] + static_cast<float>(right - left));
    return;
  }
  add_across(left, right);
}

}  // namespace Ondrel::detail
