/*
 * Holds what the renderers share: style and visibility properties, the choice between masks and
 * paths, and the storage reused from frame to frame. A renderer applies its style, asks
 * mask_target whether masks will do, and then either paints through raster() or takes its points
 * from project_in_view. The tests that need the style before drawing starts apply it between save
 * and restore, so the caller's context is unchanged.
 */
#include <ondrel/renderers/serie_renderer.hpp>

#include <ondrel/layout/config.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/serie_raster.hpp>
#include <ondrel/renderers/area.hpp>
#include <ondrel/renderers/column_shades.hpp>
#include <ondrel/renderers/debug_outline.hpp>
#include <ondrel/renderers/path_pens.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel {

namespace {

// Makes a new Path for each renderer, so recolouring one renderer's default line leaves the others
// alone.
Glib::RefPtr<Path> default_line() { return Path::create(1.0, rgba(1, 1, 1, 1), true); }

}  // namespace

SerieRenderer::SerieRenderer(const Glib::RefPtr<Values>& values)
    : values_(values),
      visible_(*this, "visible", true),
      main_color_(*this, "main-color", rgba(1, 1, 1, 1), "main-color", "Colour of the line (deprecated: use line)",
                  Glib::PARAM_READWRITE | Glib::PARAM_DEPRECATED),
      line_(*this, "line", default_line()) {}

// Defined here, where SerieRaster is a complete type, as unique_ptr needs in order to delete it.
SerieRenderer::~SerieRenderer() = default;

std::optional<detail::RasterTarget> SerieRenderer::mask_target(const Cairo::RefPtr<Cairo::Context>& ctx,
                                                               bool stroked) const {
  std::optional<detail::RasterTarget> target = detail::raster_target(ctx->cobj());
  if (target && stroked && !detail::SerieRaster::strokes(ctx->cobj(), *target)) target.reset();
  return target;
}

std::optional<detail::RasterTarget> SerieRenderer::styled_mask_target(
    const Cairo::RefPtr<Cairo::Context>& ctx) const {
  ctx->save();
  configure_line(ctx);
  std::optional<detail::RasterTarget> target = mask_target(ctx, true);
  ctx->restore();
  return target;
}

detail::SerieRaster& SerieRenderer::raster() {
  if (!raster_) raster_ = std::make_unique<detail::SerieRaster>();
  return *raster_;
}

void SerieRenderer::paint_line_and_area_masks(const Cairo::RefPtr<Cairo::Context>& ctx, double baseline_y,
                                              double area_alpha) {
  detail::SerieRaster& masks = raster();
  cairo_t* const cr = ctx->cobj();
  // Both in one pass where both colours are solid and blend straight into the image.
  cairo_pattern_t* const line_source = cairo_pattern_reference(cairo_get_source(cr));
  detail::Premultiplied line, fill;
  const bool line_solid = detail::solid_source(cr, line);
  // This replaces the context's source, which is why line_source holds a reference to the previous
  // one.
  Area::set_fill_source(ctx, get_main_color(), area_alpha);
  const bool at_once = line_solid && detail::solid_source(cr, fill) &&
                       masks.paint_line_and_fill(cr, baseline_y, {detail::argb32(line)}, {detail::argb32(fill)}, true);
  if (!at_once) {
    // The fill's pattern needs a reference of its own, since setting the line's source makes the
    // context release it. The line is painted first and the fill over it, and the fill is left as
    // the source, as after the single pass.
    cairo_pattern_t* const fill_source = cairo_pattern_reference(cairo_get_source(cr));
    cairo_set_source(cr, line_source);
    masks.paint_stroke(cr);
    cairo_set_source(cr, fill_source);
    cairo_pattern_destroy(fill_source);
    masks.paint_fill_under(cr, baseline_y);
  }
  cairo_pattern_destroy(line_source);
}

void SerieRenderer::set_visible(bool visible) {
  if (visible != get_visible()) visible_.set_value(visible);
}

void SerieRenderer::debug(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  detail::debug_outline(ctx, bounding_box);
}

void SerieRenderer::set_line(const Glib::RefPtr<Path>& line) {
  // Pointers are compared, so handing back the same Path after changing its colour notifies
  // nothing here.
  if (line != get_line()) line_.set_value(line);
}

Gdk::RGBA SerieRenderer::get_main_color() const {
  const Glib::RefPtr<Path> line = get_line();
  return line ? line->get_color() : main_color_.get_value();
}

void SerieRenderer::set_main_color(const Gdk::RGBA& color) {
  if (const Glib::RefPtr<Path> line = get_line()) line->set_color(color);
  // Stored even when a line carries the colour, so that get_main_color still has one to return
  // once the line is set to null.
  main_color_.set_value(color);
}

void SerieRenderer::configure_line(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  if (const Glib::RefPtr<Path> line = get_line()) line->configure(ctx);
}

Glib::RefPtr<Points> SerieRenderer::project_in_view(const Cairo::RefPtr<Cairo::Context>& ctx,
                                                    const std::shared_ptr<Config>& config) {
  // How far a stroke reaches depends on the style the line is drawn with.
  ctx->save();
  configure_line(ctx);
  const double left_limit = detail::hidden_left_of(ctx->cobj());
  ctx->restore();
  // A count of one means that only frame_points_ holds the list, so it can be overwritten. If
  // someone kept the last frame's list the count is at least 2, and a new list is made so that
  // theirs does not change.
  if (!frame_points_ || G_OBJECT(frame_points_->gobj())->ref_count > 1) frame_points_ = Points::create();
  frame_points_->project_in_view(values_, config, left_limit);
  return frame_points_;
}

}  // namespace Ondrel
