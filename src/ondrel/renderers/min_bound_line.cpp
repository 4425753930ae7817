/*
 * Strokes a horizontal line at the buffer's lower bound, or at the value axis's while the buffer
 * is empty. The bound is not cached between draws, so a change made through a shared buffer shows
 * at the next draw.
 */
#include <ondrel/renderers/min_bound_line.hpp>

#include <ondrel/chart/serie.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/renderers/reference_line.hpp>

namespace Ondrel {

Glib::RefPtr<MinBoundLine> MinBoundLine::create(const Glib::RefPtr<Values>& values) {
  g_return_val_if_fail(values, Glib::RefPtr<MinBoundLine>());
  return Glib::RefPtr<MinBoundLine>(new MinBoundLine(values));
}

Glib::RefPtr<MinBoundLine> MinBoundLine::from_serie(const Glib::RefPtr<Serie>& serie) {
  g_return_val_if_fail(serie, Glib::RefPtr<MinBoundLine>());
  // The renderer keeps the buffer, not the serie, and values_ is const, so it stays with this
  // buffer for life.
  const Glib::RefPtr<Values> values = serie->get_values();
  g_return_val_if_fail(values, Glib::RefPtr<MinBoundLine>());
  return Glib::RefPtr<MinBoundLine>(new MinBoundLine(values));
}

MinBoundLine::MinBoundLine(const Glib::RefPtr<Values>& values)
    : Glib::ObjectBase("OndrelMinBoundLine"), SerieRenderer(values) {}

void MinBoundLine::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible()) return;
  const double lowest =
      values_->empty() ? config->y_axis->get_bounds()->get_lower() : values_->get_bounds()->get_lower();
  configure_line(ctx);
  detail::stroke_reference_line(ctx, *config, lowest);
}

}  // namespace Ondrel
