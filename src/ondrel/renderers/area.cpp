/*
 * Extends the path of a line down to the baseline so that it encloses an area, one run of points
 * between gaps at a time. `draw` sets the source and adds to the path, but leaves filling to its
 * caller. It relies on the line's path being current, with the pen at the end of the newest run.
 */
#include <ondrel/renderers/area.hpp>

#include <cmath>

#include <ondrel/layout/config.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel {

namespace {

// From the pen (the end of the run's line) to the value 0, along it and back.
void close_down(const Cairo::RefPtr<Cairo::Context>& ctx, const Point& oldest, const Point& newest, double baseline) {
  ctx->line_to(newest.x, newest.y);
  ctx->line_to(newest.x, baseline);
  ctx->line_to(oldest.x, baseline);
  // Back up to the oldest point before closing, so that the side there is vertical wherever the
  // subpath began.
  ctx->line_to(oldest.x, oldest.y);
  ctx->close_path();
}

}  // namespace

Glib::RefPtr<Area> Area::create(const Glib::RefPtr<PointList>& points, const Gdk::RGBA& color, double alpha) {
  g_return_val_if_fail(points, Glib::RefPtr<Area>());
  return Glib::RefPtr<Area>(new Area(points, color, alpha));
}

Area::Area(const Glib::RefPtr<PointList>& points, const Gdk::RGBA& color, double alpha)
    : Glib::ObjectBase("OndrelArea"), points_(points), color_(color), alpha_(alpha), visible_(*this, "visible", true) {}

void Area::set_visible(bool visible) {
  if (visible != get_visible()) visible_.set_value(visible);
}

void Area::set_fill_source(const Cairo::RefPtr<Cairo::Context>& ctx, const Gdk::RGBA& color, double alpha) {
  // The colour's own alpha is ignored in favour of `alpha`, and NaN becomes fully transparent.
  set_source(ctx, rgba(color.get_red(), color.get_green(), color.get_blue(), std::isnan(alpha) ? 0.0 : alpha));
}

void Area::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const PointList& points = *points_.operator->();
  if (points.empty()) return;
  set_fill_source(ctx, color_, alpha_);
  const double baseline = config->baseline_y();

  // The newest run first: it continues the line's current subpath.
  std::size_t end = points.size();
  while (end > 0 && is_gap(points.get(end - 1))) --end;
  if (end == 0) return;
  // `end` is one past the run and `begin` its first index. For a, b, gap, c, d, gap, `end` drops
  // from 6 to 5 and `begin` to 3, which leaves indices 0 to 2 to the loop below.
  std::size_t begin = end - 1;
  while (begin > 0 && !is_gap(points.get(begin - 1))) --begin;
  close_down(ctx, points.get(begin), points.get(end - 1), baseline);

  for (std::size_t i = 0; i < begin; ++i) {
    if (is_gap(points.get(i))) continue;
    const std::size_t first = i;
    while (i + 1 < begin && !is_gap(points.get(i + 1))) ++i;
    const Point& newest = points.get(i);
    // An older run needs a subpath of its own, or its sides would be joined to the shape just
    // closed. Its top is the straight chord from oldest to newest point, drawn by `close_path`.
    ctx->move_to(newest.x, newest.y);
    close_down(ctx, points.get(first), newest, baseline);
  }
}

}  // namespace Ondrel
