#pragma once

#include <cairomm/context.h>
#include <glib.h>
#include <glibmm/exception.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include <ondrel/chart/background.hpp>
#include <ondrel/chart/grid_base.hpp>
#include <ondrel/chart/legend.hpp>
#include <ondrel/chart/part_failures.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/style/displayable_text.hpp>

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

/// Draws one part of a frame through `draw`, unless `failures` holds it with the same
/// input (`input()` is asked only then, or after a failure). Returns false when the
/// context is in an error state afterwards: Cairo's errors are sticky, so nothing more of
/// the frame can draw. A part that throws leaves the context sound and the frame goes on.
template <typename Input, typename Name, typename Draw>
bool draw_part(const Cairo::RefPtr<Cairo::Context>& ctx, PartFailures& failures,
               const Glib::RefPtr<Glib::Object>& part, Input input, Name name, Draw draw) {
  const bool failing = failures.holds(part.get());
  if (failing && failures.skips(part.get(), input())) return true;
  std::string reason;
  try {
    draw();
  } catch (const Glib::Exception& error) {
    reason = error.what();
  } catch (const std::exception& error) {
    reason = error.what();
  }
  const cairo_status_t status = cairo_status(ctx->cobj());
  if (reason.empty() && status == CAIRO_STATUS_SUCCESS) {
    if (failing) failures.recovered(part.get());
    return true;
  }
  if (reason.empty()) reason = cairo_status_to_string(status);
  // The C call: cairomm throws on a context in an error state.
  cairo_new_path(ctx->cobj());
  failures.failed(part, input(), name(), reason);
  return status == CAIRO_STATUS_SUCCESS;
}

/// How a serie of either chart is named in a failure report, and what it draws from.
template <typename SerieType>
std::string serie_part_name(const SerieType& serie) {
  std::string repaired;
  return "serie \"" + displayable_text(serie.get_name(), repaired) + "\"";
}

template <typename SerieType>
uint64_t serie_input(const SerieType& serie, const Config& config) {
  InputHash hash;
  hash.add_layout(config).add(static_cast<uint64_t>(serie.get_visible())).add(serie.get_name().raw());
  const auto renderer = serie.get_renderer();
  hash.add(static_cast<const void*>(renderer.get())).add(static_cast<uint64_t>(renderer->get_visible()));
  return hash.add(renderer->get_line().get()).value();
}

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
/// failure, and nothing is thrown. A part that fails (a Cairo error or an exception) is
/// reported once and left out until its input changes: its style and the layout, not its
/// values, since a live serie gets new ones on every frame and would lose every frame.
template <typename SerieRange>
void draw_chart_frame(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config,
                      const Glib::RefPtr<Background>& background, const Glib::RefPtr<GridBase>& grid,
                      const Glib::RefPtr<Legend>& legend, const SerieRange& series, PartFailures& failures) {
  // A context that is in an error state already draws nothing, and no part is to blame.
  if (cairo_status(ctx->cobj()) != CAIRO_STATUS_SUCCESS) return;
  try {
    config->configure(ctx, legend);
    if (legend) fit_legend(ctx, config, legend);
  } catch (const Glib::Exception& error) {
    g_warning("Chart frame not drawn: %s", error.what().c_str());
    return;
  } catch (const std::exception& error) {
    g_warning("Chart frame not drawn: %s", error.what());
    return;
  }
  const auto layout = [&config] { return InputHash().add_layout(*config); };
  if (background) {
    const auto input = [&] {
      return layout().add(static_cast<uint64_t>(background->get_visible())).add(background->get_color()).value();
    };
    if (!draw_part(ctx, failures, background, input, [] { return std::string("background"); },
                   [&] { background->draw(ctx, config); })) {
      return;
    }
  }
  if (grid) {
    const auto input = [&] {
      return layout().add(static_cast<uint64_t>(grid->get_visible())).add(grid->get_main_color()).value();
    };
    if (!draw_part(ctx, failures, grid, input, [] { return std::string("grid"); }, [&] { grid->draw(ctx, config); })) {
      return;
    }
  }
  if (legend) {
    const auto input = [&] {
      InputHash hash = layout();
      hash.add(static_cast<uint64_t>(legend->get_visible())).add(*legend->labels->get_font());
      for (const auto& entry : legend->series) hash.add(entry->get_name().raw()).add(entry->get_main_color());
      return hash.value();
    };
    if (!draw_part(ctx, failures, legend, input, [] { return std::string("legend"); },
                   [&] { legend->draw(ctx, config); })) {
      return;
    }
  }

  const Boundaries area = config->boundaries();
  // A widget smaller than its padding has no drawing area: clip to nothing rather than
  // to the mirrored rectangle a negative extent would give.
  const int width = std::max(area.width, 0);
  const int height = std::max(area.height, 0);
  const SavedState clip_scope(ctx);
  for (const auto& serie : series) {
    const auto draw = [&] {
      ctx->begin_new_path();
      ctx->rectangle(area.x.min, area.y.min, width, height);
      ctx->clip();
      serie->draw(ctx, config);
    };
    const auto input = [&] { return serie_input(*serie.operator->(), *config); };
    if (!draw_part(ctx, failures, serie, input, [&] { return serie_part_name(*serie.operator->()); }, draw)) return;
  }
}

/// The size handler of both charts: the allocation's height, then its width, go to `config`.
inline void store_allocation(const std::shared_ptr<Config>& config, const Gtk::Allocation& allocation) {
  if (!config) return;
  config->set_height(allocation.get_height());
  config->set_width(allocation.get_width());
}

}  // namespace Ondrel::detail
