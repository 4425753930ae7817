/*
 * Picks one value and strokes it as a horizontal line: the buffer's upper bound, or the value
 * axis's while the buffer is empty. The buffer is the renderer's own or shared with a serie, and
 * its bound is read again on each draw, so the line follows new values without being told of them.
 */
#include <ondrel/renderers/max_bound_line.hpp>

#include <ondrel/chart/serie.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/renderers/reference_line.hpp>

namespace Ondrel {

Glib::RefPtr<MaxBoundLine> MaxBoundLine::create() {
  return Glib::RefPtr<MaxBoundLine>(new MaxBoundLine(Values::create(kOwnBufferSize)));
}

Glib::RefPtr<MaxBoundLine> MaxBoundLine::from_serie(const Glib::RefPtr<Serie>& serie) {
  g_return_val_if_fail(serie, Glib::RefPtr<MaxBoundLine>());
  const Glib::RefPtr<Values> values = serie->get_values();
  g_return_val_if_fail(values, Glib::RefPtr<MaxBoundLine>());
  return Glib::RefPtr<MaxBoundLine>(new MaxBoundLine(values));
}

MaxBoundLine::MaxBoundLine(const Glib::RefPtr<Values>& values)
    : Glib::ObjectBase("OndrelMaxBoundLine"), SerieRenderer(values) {}

void MaxBoundLine::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible()) return;
  const double highest =
      values_->empty() ? config->y_axis->get_bounds()->get_upper() : values_->get_bounds()->get_upper();
  // stroke_reference_line sets no style itself, so this has to come first.
  configure_line(ctx);
  detail::stroke_reference_line(ctx, *config, highest);
}

}  // namespace Ondrel
