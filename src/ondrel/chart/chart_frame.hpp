#pragma once

#include <cairomm/context.h>
#include <glib.h>
#include <glibmm/exception.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <exception>
#include <memory>

#include <ondrel/chart/legend.hpp>
#include <ondrel/core/drawable.hpp>
#include <ondrel/layout/config.hpp>

namespace Ondrel::detail {

/// Saves the context's state and restores it on leaving, also when a serie throws; the C
/// calls cannot throw from the destructor.
class SavedState {
public:
  explicit SavedState(const Cairo::RefPtr<Cairo::Context>& ctx) : ctx_(ctx->cobj()) { cairo_save(ctx_); }
  ~SavedState() { cairo_restore(ctx_); }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

private:
  cairo_t* ctx_;
};

/// Lays `legend` out for the drawing area that `configure` gave and, when its rows need
/// another height than the room reserved for them, lays the frame out again around them.
inline void fit_legend(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config,
                       const Glib::RefPtr<Legend>& legend) {
  const double reserved = legend->get_bounding_box().height;
  legend->layout(ctx, config);
  if (legend->get_bounding_box().height != reserved) config->configure(ctx, legend);
}

/// One frame of either chart on `ctx`: lay out around `legend`'s rows, paint the
/// background, the grid and the legend (any of them may be null), then each serie of
/// `series` clipped to the drawing area. The clip is undone before returning, also after a
/// failure, and nothing is thrown: a failure is logged as a warning.
template <typename SerieRange>
void draw_chart_frame(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config,
                      const Glib::RefPtr<Drawable>& background, const Glib::RefPtr<Drawable>& grid,
                      const Glib::RefPtr<Legend>& legend, const SerieRange& series) {
  try {
    config->configure(ctx, legend);
    if (legend) fit_legend(ctx, config, legend);
    if (background) background->draw(ctx, config);
    if (grid) grid->draw(ctx, config);
    if (legend) legend->draw(ctx, config);

    const Boundaries area = config->boundaries();
    // A widget smaller than its padding has no drawing area: clip to nothing rather than
    // to the mirrored rectangle a negative extent would give.
    const int width = std::max(area.width, 0);
    const int height = std::max(area.height, 0);
    const SavedState clip_scope(ctx);
    for (const auto& serie : series) {
      ctx->begin_new_path();
      ctx->rectangle(area.x.min, area.y.min, width, height);
      ctx->clip();
      serie->draw(ctx, config);
    }
  } catch (const Glib::Exception& error) {
    g_warning("Chart frame not drawn: %s", error.what().c_str());
  } catch (const std::exception& error) {
    g_warning("Chart frame not drawn: %s", error.what());
  }
}

/// The size handler of both charts: the allocation's height, then its width, go to `config`.
inline void store_allocation(const std::shared_ptr<Config>& config, const Gtk::Allocation& allocation) {
  if (!config) return;
  config->set_height(allocation.get_height());
  config->set_width(allocation.get_width());
}

}  // namespace Ondrel::detail
