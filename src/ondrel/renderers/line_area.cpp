/*
 * Strokes the line and then fills under it, so the area's colour lies over the stroke. With masks,
 * trace draws the line for both and paint_line_and_area_masks paints them. With paths, the line's
 * path has to be there after the stroke, because Area and the final fill work on it.
 */
#include <ondrel/renderers/line_area.hpp>

#include <ondrel/layout/config.hpp>
#include <ondrel/raster/serie_raster.hpp>
#include <ondrel/renderers/area.hpp>

namespace Ondrel {

Glib::RefPtr<LineArea> LineArea::create(const Glib::RefPtr<Values>& values) {
  g_return_val_if_fail(values, Glib::RefPtr<LineArea>());
  return Glib::RefPtr<LineArea>(new LineArea(values));
}

LineArea::LineArea(const Glib::RefPtr<Values>& values)
    : Glib::ObjectBase("OndrelLineArea"), Line(values), area_alpha_(*this, "area-alpha", 0.1) {}

void LineArea::set_area_alpha(double alpha) {
  if (alpha != get_area_alpha()) area_alpha_.set_value(alpha);
}

void LineArea::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible() || values_->empty()) return;
  if (trace(ctx, *config, true)) {
    paint_line_and_area_masks(ctx, config->baseline_y(), get_area_alpha());
    return;
  }
  const Glib::RefPtr<Points> points = project_in_view(ctx, config);
  prepare(*points.operator->(), ctx);
  if (cairo_get_dash_count(ctx->cobj()) > 0) {
    // The dashed stroke's path is shortened outside the clip, which a fill must not be.
    build_stroked_line(*points.operator->(), ctx);
    ctx->stroke();
    // The stroke cleared the path, so it is built again for the fill. With a dash set,
    // hidden_left_of gives minus infinity and VisiblePen merges nothing.
    build_visible_line(*points.operator->(), ctx);
  } else {
    build_visible_line(*points.operator->(), ctx);
    ctx->stroke_preserve();
  }
  Area::create(points, get_main_color(), get_area_alpha())->draw(ctx, config);
  ctx->fill();
}

}  // namespace Ondrel
