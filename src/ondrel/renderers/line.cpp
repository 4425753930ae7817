/*
 * Draws the buffer as one polyline by one of two routes, chosen on each draw. draw asks trace
 * first, which feeds the points to the raster's strips when the context takes coverage masks.
 * Otherwise the values are projected to points, prepare sets the style and the box, and
 * build_stroked_line adds the path to stroke. Both routes leave the line style applied to the
 * context.
 */
#include <ondrel/renderers/line.hpp>

#include <ondrel/layout/config.hpp>
#include <ondrel/raster/serie_raster.hpp>
#include <ondrel/renderers/dashed_pen.hpp>
#include <ondrel/renderers/polyline.hpp>
#include <ondrel/renderers/value_points.hpp>

namespace Ondrel {

Glib::RefPtr<Line> Line::create(const Glib::RefPtr<Values>& values) {
  g_return_val_if_fail(values, Glib::RefPtr<Line>());
  return Glib::RefPtr<Line>(new Line(values));
}

Line::Line(const Glib::RefPtr<Values>& values) : Glib::ObjectBase("OndrelLine"), SerieRenderer(values) {}

void Line::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible() || values_->empty()) return;
  if (trace(ctx, *config, false)) {
    raster().paint_stroke(ctx->cobj());
    return;
  }
  // project_in_view puts the context's own style back, so prepare has to apply the line's again
  // before the path is built.
  const Glib::RefPtr<Points> points = project_in_view(ctx, config);
  prepare(*points.operator->(), ctx);
  build_stroked_line(*points.operator->(), ctx);
  ctx->stroke();
}

bool Line::trace(const Cairo::RefPtr<Cairo::Context>& ctx, const Config& config, bool with_fill) {
  configure_line(ctx);
  // The style is applied before this test because the answer depends on the context's dash and
  // line width.
  const std::optional<detail::RasterTarget> target = mask_target(ctx, true);
  if (!target) return false;
  const detail::ValueProjection projection(*values_.operator->(), config);
  detail::StripPen pen = raster().start_line(ctx->cobj(), *target, projection.time_scale(), with_fill);
  detail::ValuePoints points(*values_.operator->(), projection, detail::hidden_left_of(ctx->cobj()),
                             detail::ValuePoints::Joins::straight);
  detail::build_polyline_of(points, pen);
  bounding_box = points.box();
  debug(ctx);
  configure_line(ctx);
  return true;
}

Glib::RefPtr<Points> Line::draw_line(const Glib::RefPtr<Points>& points, const Cairo::RefPtr<Cairo::Context>& ctx,
                                     const std::shared_ptr<Config>& config) {
  // An empty list is refused because build_polyline takes the first point without checking.
  g_return_val_if_fail(points && !points->empty(), Glib::RefPtr<Points>());
  g_return_val_if_fail(ctx, Glib::RefPtr<Points>());
  g_return_val_if_fail(config, Glib::RefPtr<Points>());
  prepare(*points.operator->(), ctx);
  detail::build_polyline(*points.operator->(), ctx);
  return points;
}

void Line::build_visible_line(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx) {
  detail::VisiblePen pen(ctx->cobj());
  detail::build_polyline(points, pen);
}

void Line::build_stroked_line(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx) {
  // The dash count is read from the context, so the line style must already be applied.
  if (cairo_get_dash_count(ctx->cobj()) == 0) {
    build_visible_line(points, ctx);
    return;
  }
  detail::DashedPen pen(ctx->cobj());
  detail::build_polyline(points, pen);
}

void Line::prepare(const Points& points, const Cairo::RefPtr<Cairo::Context>& ctx) {
  // The outline is drawn before the line's path is begun: its stroke takes in and then clears
  // whatever path the context holds.
  configure_line(ctx);
  update_bounding_box(points);
  debug(ctx);
  configure_line(ctx);
}

void Line::update_bounding_box(const Points& points) { bounding_box = detail::points_box(points); }

}  // namespace Ondrel
