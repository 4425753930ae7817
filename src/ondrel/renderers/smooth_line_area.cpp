#include <ondrel/renderers/smooth_line_area.hpp>

#include <cmath>

#include <ondrel/layout/config.hpp>
#include <ondrel/raster/serie_raster.hpp>
#include <ondrel/renderers/column_shades.hpp>
#include <ondrel/renderers/area.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel {

namespace {

// Whether painting `fill` over `line` gives what painting `line` over `fill` gives, but
// for rounding: the line is opaque and the fill a tint of its colour (or nothing), so
// that either way the line's colour shows where both cover a pixel. The region recolours
// both alike, which keeps it so.
bool fill_and_line_commute(const detail::Premultiplied& fill, const detail::Premultiplied& line) {
  constexpr double kLevel = 1.0 / 255;
  const auto tint = [&](double fill_component, double line_component) {
    return std::abs(fill_component - fill.alpha * line_component) < kLevel / 2;
  };
  return line.alpha >= 1 && tint(fill.red, line.red) && tint(fill.green, line.green) && tint(fill.blue, line.blue);
}

}  // namespace

Glib::RefPtr<SmoothLineArea> SmoothLineArea::create(const Glib::RefPtr<Values>& values) {
  g_return_val_if_fail(values, Glib::RefPtr<SmoothLineArea>());
  return Glib::RefPtr<SmoothLineArea>(new SmoothLineArea(values));
}

SmoothLineArea::SmoothLineArea(const Glib::RefPtr<Values>& values)
    : Glib::ObjectBase("OndrelSmoothLineArea"), SmoothLine(values), area_alpha_(*this, "area-alpha", 0.1) {}

void SmoothLineArea::set_area_alpha(double alpha) {
  if (alpha != get_area_alpha()) area_alpha_.set_value(alpha);
}

void SmoothLineArea::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible() || values_->empty()) return;

  const std::optional<detail::RasterTarget> target = styled_mask_target(ctx);
  detail::Premultiplied line;
  if (target && shades_at_once(ctx, line)) {
    ctx->save();
    draw_by_masks(ctx, config, *target, line);
    ctx->restore();
    return;
  }
  const Glib::RefPtr<Points> points = project_in_view(ctx, config);
  ctx->push_group();
  configure_line(ctx);
  const bool dashed = cairo_get_dash_count(ctx->cobj()) > 0;
  if (dashed) {
    // The dashed stroke's path is shortened outside the clip, which the fills must not be.
    build_stroked_curve(*points.operator->(), ctx, config);
    ctx->stroke();
  }
  build_visible_curve(*points.operator->(), ctx, config);
  const std::unique_ptr<Cairo::Path> curve(ctx->copy_path());
  if (!dashed) {
    // The area beneath is filled under the curve itself.
    flatten_for_stroke(ctx);
    ctx->stroke();
    ctx->append_path(*curve);
  }
  const Glib::RefPtr<Area> area = Area::create(points, get_main_color(), get_area_alpha());
  area->draw(ctx, config);
  ctx->fill();
  ctx->set_operator(Cairo::OPERATOR_ATOP);
  draw_regions_on_line(ctx, config);
  ctx->fill();
  ctx->pop_group_to_source();

  // The region's area colour goes under the curve only, beneath the group painted next.
  ctx->save();
  ctx->append_path(*curve);
  area->draw(ctx, config);
  ctx->clip();
  draw_regions_on_area(ctx, config);
  ctx->restore();
  ctx->paint();
}

void SmoothLineArea::draw_by_masks(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config,
                                   const detail::RasterTarget& target, const detail::Premultiplied& line) {
  trace_curve(ctx, config, target, true);
  const std::shared_ptr<Region> region = get_region();
  if (!region) {
    paint_line_and_area_masks(ctx, config->baseline_y(), get_area_alpha());
    return;
  }
  detail::SerieRaster& masks = raster();
  const double baseline = config->baseline_y();
  Area::set_fill_source(ctx, get_main_color(), get_area_alpha());
  detail::Premultiplied fill;
  detail::solid_source(ctx->cobj(), fill);
  const detail::Premultiplied over = premultiplied_color(region->get_line_color());
  detail::ColumnShades& shades = shade_passages(target, config);
  const detail::Premultiplied area = premultiplied_color(region->get_area_color());
  const detail::Premultiplied line_inside = detail::atop(line, over), fill_inside = detail::atop(fill, over);
  if (fill_and_line_commute(fill, line)) {
    // The fill over the region's area colour in one pass, then the curve: both at once
    // where they can be.
    const detail::Premultiplied fill_over_area = detail::over(fill_inside, area);
    if (shades.paint_fill_and_stroke(ctx->cobj(), masks, baseline, fill, fill_over_area, line, line_inside)) return;
    shades.paint_fill_under(ctx->cobj(), masks, baseline, fill, fill_over_area);
    shades.paint_stroke(ctx->cobj(), masks, line, line_inside);
    return;
  }
  // The region's area colour under the curve, then the curve and its fill as the group
  // would hold them once recoloured: the fill's mask serves twice.
  masks.fill_under(baseline);
  shades.paint(ctx->cobj(), masks.fill_mask(), {}, area);
  shades.paint_stroke(ctx->cobj(), masks, line, line_inside);
  shades.paint(ctx->cobj(), masks.fill_mask(), fill, fill_inside);
}

void SmoothLineArea::draw_regions_on_area(const Cairo::RefPtr<Cairo::Context>& ctx,
                                          const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const Boundaries boundaries = config->boundaries();
  foreach_passage([&](double x, double width, const Region& region) {
    ctx->rectangle(x, boundaries.y.min, width, boundaries.height);
    set_source(ctx, region.get_area_color());
    ctx->fill();
  });
}

}  // namespace Ondrel
