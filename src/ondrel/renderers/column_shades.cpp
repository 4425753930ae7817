/*
 * Sums how far passages cover each pixel column and paints a line or its fill in a colour mixed
 * per column from that sum. A frame begins with `reset`, adds its passages and then paints; the
 * paint methods go through `shaded`, which flushes the last passage before the coverage is read.
 * Without coverage they use the outside colour alone. With it, `shade_row` writes one colour per
 * column, either into a one-row surface used as a repeating source or into two buffers when fill
 * and line are painted together.
 */
#include <ondrel/renderers/column_shades.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <ondrel/raster/pixman_rounding.hpp>

namespace Ondrel::detail {

namespace {

// The component whose `pixman_channel` is `level`.
double component(uint32_t level) { return (level * 256 + 128) / 65535.0; }
// One component of `above` ATOP `below` as pixman computes it.
double atop_component(double below, double above, double below_alpha, double above_alpha) {
  return component(std::min(255u, pixman_times(pixman_channel(above), pixman_channel(below_alpha)) +
                                       pixman_times(pixman_channel(below), 255 - pixman_channel(above_alpha))));
}

Premultiplied mix(const Premultiplied& a, const Premultiplied& b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
          a.alpha + (b.alpha - a.alpha) * t};
}

// The colour `paint_solid` paints `color` in, as pixman takes it from the source it sets.
uint32_t solid_argb32(const Premultiplied& color) {
  if (color.alpha <= 0) return 0;
  const double alpha = std::min(color.alpha, 1.0);
  // Repeats the clamping Cairo applies to the source `paint_solid` sets: red 0.6 at alpha 0.5
  // divides to 1.2, is held to 1 and becomes 0.5 again.
  const auto component = [&](double c) { return std::clamp(c / color.alpha, 0.0, 1.0) * alpha; };
  return pixman_argb32(component(color.red), component(color.green), component(color.blue), alpha);
}

// Paints through `paint()` in `color`, the source left as it was.
template <typename Paint>
void paint_solid(cairo_t* cr, const Premultiplied& color, Paint paint) {
  // Also keeps the divisions below from dividing by zero.
  if (color.alpha <= 0) return;
  cairo_save(cr);
  cairo_set_source_rgba(cr, color.red / color.alpha, color.green / color.alpha, color.blue / color.alpha,
                        color.alpha);
  paint();
  cairo_restore(cr);
}

}  // namespace

uint32_t argb32(const Premultiplied& c) { return pixman_argb32(c.red, c.green, c.blue, c.alpha); }

Premultiplied premultiplied(double red, double green, double blue, double alpha) {
  // Tested before clamping, because `std::clamp` lets a NaN through and the product with alpha
  // would carry it on.
  if (std::isnan(red) || std::isnan(green) || std::isnan(blue) || std::isnan(alpha)) return {};
  const double a = std::clamp(alpha, 0.0, 1.0);
  return {std::clamp(red, 0.0, 1.0) * a, std::clamp(green, 0.0, 1.0) * a, std::clamp(blue, 0.0, 1.0) * a, a};
}

Premultiplied atop(const Premultiplied& below, const Premultiplied& above) {
  const double a = below.alpha, b = above.alpha;
  // With the alphas passed as components too, the last call works out b * a + a * (1 - b) = a,
  // which is how the coverage is kept.
  return {atop_component(below.red, above.red, a, b), atop_component(below.green, above.green, a, b),
          atop_component(below.blue, above.blue, a, b), atop_component(a, b, a, b)};
}

Premultiplied over(const Premultiplied& above, const Premultiplied& below) {
  const double left = 1 - above.alpha;
  return {above.red + below.red * left, above.green + below.green * left, above.blue + below.blue * left,
          above.alpha + below.alpha * left};
}

bool solid_source(cairo_t* cr, Premultiplied& color) {
  double red = 0, green = 0, blue = 0, alpha = 0;
  // Cairo reports an error status for a surface or gradient source, and `color` then stays
  // untouched. The components it returns are not premultiplied.
  if (cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS) return false;
  color = {red * alpha, green * alpha, blue * alpha, alpha};
  return true;
}

ColumnShades::~ColumnShades() {
  if (row_) cairo_surface_destroy(row_);
}

void ColumnShades::reset(const RasterTarget& target, double top, double bottom) {
  // The surface is kept while the width stays the same. A width of 0 leaves it null, which
  // `shaded` treats as nothing to shade.
  if (!row_ || target.width != target_.width) {
    if (row_) cairo_surface_destroy(row_);
    row_ = target.width > 0 ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target.width, 1) : nullptr;
  }
  target_ = target;
  fill_row_.resize(target.width);
  line_row_.resize(target.width);
  top_ = std::min(top, bottom);
  bottom_ = std::max(top, bottom);
  cover_.assign(target.width, 0);
  covered_ = false;
  // A passage still waiting from an earlier frame is dropped here, not added to the cleared
  // coverage.
  pending_ = false;
}

void ColumnShades::add_across(double left, double right) {
  const int first = static_cast<int>(left);
  int last = static_cast<int>(right);
  // For 2.5 to 5.0, `last` drops from 5 to 4: column 2 gains 0.5, columns 3 and 4 gain 1 each.
  // Without this step a passage reaching the full width would write one element past the end of
  // `cover_`.
  if (last == right) --last;  // a passage ending on a column's edge covers none of it
  for (int column = first; column <= last; ++column) {
    const double overlap = std::min(right, column + 1.0) - std::max(left, static_cast<double>(column));
    // Capped because passages that were not merged with each other can still share part of a
    // column.
    cover_[column] = std::min(1.0f, cover_[column] + static_cast<float>(overlap));
  }
}

bool ColumnShades::beyond_rows(cairo_t* cr, cairo_rectangle_t& clip) const {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  clip = {x0, y0, x1 - x0, y1 - y0};
  return y0 < top_ || y1 > bottom_;
}

void ColumnShades::shade_row(uint32_t* row, const Premultiplied& outside, const Premultiplied& inside) const {
  const uint32_t plain = argb32(outside), full = argb32(inside);
  for (int column = 0; column < target_.width; ++column) {
    const float c = cover_[column];
    // Only partly covered columns need a mix; the two end colours are converted once for the whole
    // row.
    row[column] = c <= 0 ? plain : c >= 1 ? full : argb32(mix(outside, inside, c));
  }
}

const uint32_t* ColumnShades::set_row_source(cairo_t* cr, const Premultiplied& outside, const Premultiplied& inside) {
  cairo_surface_flush(row_);
  auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(row_));
  shade_row(pixels, outside, inside);
  cairo_surface_mark_dirty(row_);
  // Cairo fixes a source's position by the matrix in force when it is set, so the identity comes
  // first. The caller must hold a `cairo_save`, since matrix and source are both left changed.
  cairo_identity_matrix(cr);
  cairo_surface_set_device_scale(row_, target_.device_scale, target_.device_scale);
  cairo_set_source_surface(cr, row_, target_.place_x, target_.place_y);
  // Repeating stretches the single row over the mask's full height, and the nearest filter keeps
  // neighbouring columns from blending into each other.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_surface_flush(row_);
  return pixels;
}

bool ColumnShades::shaded() {
  // Must come before `covered_` is read: a frame's only passage may still be pending, and the flag
  // is set when it is added.
  flush();
  return covered_ && row_ && cairo_surface_status(row_) == CAIRO_STATUS_SUCCESS;
}

void ColumnShades::paint(cairo_t* cr, const CoverageMask& mask, const Premultiplied& outside,
                         const Premultiplied& inside) {
  const auto paint_mask = [&] { mask.paint(cr); };
  if (!shaded()) {
    paint_solid(cr, outside, paint_mask);
    return;
  }
  // Rows beyond the rectangles keep the colour outside the passages.
  cairo_rectangle_t clip;
  const bool beyond = beyond_rows(cr, clip);
  // `cairo_clip` takes in whatever path is current, so leftovers would widen the clips below. The
  // caller's path is lost.
  cairo_new_path(cr);
  if (beyond) {
    cairo_save(cr);
    // For a clip from y 0 to 100 and rectangles from 20 to 80, the strips 0 to 20 and 80 to 100
    // are painted here and the rows between them afterwards.
    if (clip.y < top_) cairo_rectangle(cr, clip.x, clip.y, clip.width, top_ - clip.y);
    if (clip.y + clip.height > bottom_) cairo_rectangle(cr, clip.x, bottom_, clip.width, clip.y + clip.height - bottom_);
    cairo_clip(cr);
    paint_solid(cr, outside, paint_mask);
    cairo_restore(cr);
  }
  cairo_save(cr);
  if (beyond) {
    cairo_rectangle(cr, clip.x, top_, clip.width, bottom_ - top_);
    cairo_clip(cr);
  }
  // The clip above is set first because it is in user coordinates, and `set_row_source` switches
  // to the identity matrix.
  mask.paint_in_columns(cr, set_row_source(cr, outside, inside));
  cairo_restore(cr);
}

// Chooses between three routes: the plain outside colour when nothing is covered, a real mask
// split by rows when the clip reaches beyond the rectangles, and otherwise direct painting.
// `make_mask` runs only on the second route, so the others save its cost.
template <typename PaintStraight, typename MakeMask>
void ColumnShades::paint_at_once(cairo_t* cr, const Premultiplied& outside, const Premultiplied& inside,
                                 PaintStraight paint_straight, MakeMask make_mask) {
  cairo_rectangle_t clip;
  if (!shaded()) {
    paint_solid(cr, outside, [&] { paint_straight(nullptr); });
  } else if (beyond_rows(cr, clip)) {
    paint(cr, make_mask(), outside, inside);
  } else {
    cairo_save(cr);
    paint_straight(set_row_source(cr, outside, inside));
    cairo_restore(cr);
  }
}

void ColumnShades::paint_stroke(cairo_t* cr, SerieRaster& raster, const Premultiplied& outside,
                                const Premultiplied& inside) {
  paint_at_once(
      cr, outside, inside, [&](const uint32_t* colors) { raster.paint_stroke(cr, colors); },
      [&]() -> const CoverageMask& {
        // The mask has to be drawn before it is handed out. The spelled-out return type keeps the
        // result a reference, where a lambda would otherwise deduce a value.
        raster.stroke();
        return raster.line_mask();
      });
}

void ColumnShades::paint_fill_under(cairo_t* cr, SerieRaster& raster, double baseline, const Premultiplied& outside,
                                    const Premultiplied& inside) {
  paint_at_once(
      cr, outside, inside, [&](const uint32_t* colors) { raster.paint_fill_under(cr, baseline, colors); },
      [&]() -> const CoverageMask& {
        raster.fill_under(baseline);
        return raster.fill_mask();
      });
}

bool ColumnShades::paint_fill_and_stroke(cairo_t* cr, SerieRaster& raster, double baseline,
                                         const Premultiplied& fill_outside, const Premultiplied& fill_inside,
                                         const Premultiplied& line_outside, const Premultiplied& line_inside) {
  CoverageMask::LayerColor fill, line;
  if (!shaded()) {
    // `solid_argb32` rather than `argb32`, so that the pixels match what `paint_solid` gives for
    // the same colour.
    fill.color = solid_argb32(fill_outside);
    line.color = solid_argb32(line_outside);
  } else {
    cairo_rectangle_t clip;
    // Nothing has been painted yet, so the caller can still paint the fill and then the line
    // separately.
    if (beyond_rows(cr, clip)) return false;
    // Two buffers, as both rows of colours are needed during the same pass and `row_` holds just
    // one.
    shade_row(fill_row_.data(), fill_outside, fill_inside);
    shade_row(line_row_.data(), line_outside, line_inside);
    fill.colors = fill_row_.data();
    line.colors = line_row_.data();
  }
  return raster.paint_line_and_fill(cr, baseline, line, fill, false);
}

}  // namespace Ondrel::detail
