#include <ondrel/chart/grid.hpp>

#include <glib.h>

#include <cmath>
#include <string>

#include <ondrel/core/saturating.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/style/clock_text.hpp>

namespace Ondrel {

void Grid::render_vgrid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const XAxis& x_axis = *config->x_axis;
  const double tick_length = x_axis.get_tick_length();
  if (!(tick_length >= 1)) return;
  const bool lines = x_axis.lines->get_visible();
  const bool labels = x_axis.get_visible() && x_axis.labels->get_visible();
  if (!lines && !labels) return;
  const Padding& padding = config->padding;
  const double top = padding.top + 0.5;
  const double bottom = static_cast<double>(config->get_height()) + 0.5 - padding.bottom;
  const double baseline = label_baseline(*config);
  const TimeWindow window = config->time_window();
  // At the time axis' own scale a line is `tick_interval` whole seconds from the next;
  // a view with its own span puts `tick_length` pixels' worth of time between them.
  const double step = config->view.span ? tick_length / window.pixels_per_second
                                        : detail::saturating_int(x_axis.get_tick_interval());
  // Whole seconds held in a double: stepping back can never overflow.
  double time = std::trunc(window.end / 1000);
  for (double x = static_cast<double>(config->get_width()) - padding.right; x > padding.left; x -= tick_length) {
    if (lines) {
      const double column = detail::saturating_int(x) + 0.5;
      x_axis.lines->configure(ctx);
      ctx->move_to(column, bottom);
      ctx->line_to(column, top);
      ctx->stroke();
      restore(ctx);
    }
    if (labels) {
      const std::string text = detail::clock_text(time);
      if (!text.empty()) {
        x_axis.labels->get_font()->configure(ctx);
        Cairo::TextExtents extents{};
        ctx->get_text_extents(text, extents);
        ctx->move_to(x + 0.5 - extents.width / 2, baseline);
        ctx->show_text(text);
        ctx->stroke();
      }
    }
    time -= step;
  }
}

}  // namespace Ondrel
