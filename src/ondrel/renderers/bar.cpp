/*
 * Projects a serie's values into the view, stores the box they span and fills one bar for each
 * usable pair of neighbouring points. The bars go into a raster mask when there is a target for
 * one and into a single Cairo path otherwise. Both routes take their geometry from `foreach_bar`,
 * so a change there reaches both.
 */
#include <ondrel/renderers/bar.hpp>

#include <algorithm>

#include <ondrel/layout/config.hpp>
#include <ondrel/raster/serie_raster.hpp>

namespace Ondrel {

Glib::RefPtr<Bar> Bar::create(const Glib::RefPtr<Values>& values) {
  g_return_val_if_fail(values, Glib::RefPtr<Bar>());
  return Glib::RefPtr<Bar>(new Bar(values));
}

Bar::Bar(const Glib::RefPtr<Values>& values) : Glib::ObjectBase("OndrelBar"), SerieRenderer(values) {}

void Bar::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible()) return;
  const Glib::RefPtr<Points> points = project_in_view(ctx, config);
  if (points->empty()) return;
  const double baseline = config->baseline_y();
  configure_line(ctx);
  update_bounding_box(*points.operator->(), baseline);
  debug(ctx);
  const double left = config->boundaries().x.min;
  if (const std::optional<detail::RasterTarget> target = mask_target(ctx, false)) {
    detail::SerieRaster& raster = this->raster();
    raster.start_bars(*target, points->get_time_scale(), baseline);
    foreach_bar(*points.operator->(), left, [&](double x, double width, double top) {
      raster.add_bar(x, x + width, top);
    });
    raster.finish_bars();
    raster.fill_mask().paint(ctx->cobj());
    return;
  }
  // To the value 0 from the (clamped) y rather than by the height, which a huge value
  // can push beyond what Cairo's fixed-point paths hold.
  foreach_bar(*points.operator->(), left,
              [&](double x, double width, double top) { ctx->rectangle(x, top, width, baseline - top); });
  ctx->fill();
}

template <typename AddBar>
void Bar::foreach_bar(const Points& points, double left, AddBar add) const {
  for (std::size_t pos = 0; pos < points.size(); ++pos) {
    const Point& current = points.get(pos);
    const Point& next = points.after(pos);
    if (is_gap(current) || is_gap(next) || current.x < left) continue;
    // With the older point at x 100 and the bar's own point at 112, the width is (100 - 112) / 1.2
    // = -10: the bar covers 102 to 112 and leaves 2 free beside the older point.
    add(next.x, (current.x - next.x) / 1.2, next.y);
  }
}

void Bar::update_bounding_box(const Points& points, double baseline) {
  const Glib::RefPtr<Bounds> ys = points.get_bounds();
  // y grows downwards, so the smaller y is the top. Points between y 40 and 90 with the value 0 at
  // 120 give a box from 40 with height 80.
  const double top = std::min(ys->get_lower(), baseline);
  bounding_box.x = points.first().x;
  bounding_box.y = top;
  bounding_box.width = points.last().x - points.first().x;
  bounding_box.height = std::max(ys->get_upper(), baseline) - top;
}

}  // namespace Ondrel
