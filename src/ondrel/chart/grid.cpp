#include <ondrel/chart/grid.hpp>

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <ondrel/core/saturating.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/layout/time_ticks.hpp>

namespace Ondrel {

namespace {

// Beyond this many seconds from the epoch GDateTime refuses anyway (its calendar ends in
// year 9999); the bound keeps the conversion to an integer defined.
constexpr double kLastRepresentableSecond = 1e12;

struct DateTimeUnref {
  void operator()(GDateTime* time) const { g_date_time_unref(time); }
};

struct Free {
  void operator()(gchar* text) const { g_free(text); }
};

// "%H:%M:%S" of the second `seconds` falls in, local time; empty when GDateTime cannot show it.
std::string clock_label(double seconds) {
  // Half a millisecond up, so that a multiple of a fractional step that rounds just
  // below its second still shows it.
  const double second = std::floor(seconds + 0.0005);
  if (!(std::fabs(second) <= kLastRepresentableSecond)) return {};
  const std::unique_ptr<GDateTime, DateTimeUnref> time(g_date_time_new_from_unix_local(static_cast<gint64>(second)));
  if (!time) return {};
  const std::unique_ptr<gchar, Free> text(g_date_time_format(time.get(), "%H:%M:%S"));
  return text ? std::string(text.get()) : std::string();
}

// What a clock label needs along the axis: the widest clock text and a quarter of it
// as the gap to the next.
double clock_label_width(const Cairo::RefPtr<Cairo::Context>& ctx, const Font& font) {
  font.configure(ctx);
  Cairo::TextExtents extents{};
  ctx->get_text_extents("00:00:00", extents);
  return 1.25 * extents.x_advance;
}

}  // namespace

void Grid::render_vgrid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const XAxis& x_axis = *config->x_axis;
  const bool lines = x_axis.lines->get_visible();
  const bool labels = x_axis.get_visible() && x_axis.labels->get_visible();
  if (!lines && !labels) return;
  const double label_width = labels ? clock_label_width(ctx, *x_axis.labels->get_font()) : 0.0;
  const TimeWindow window = config->time_window();
  const TimeTicks ticks =
      TimeTicks::choose(window, x_axis.get_tick_interval(), x_axis.get_tick_length(), label_width);

  // Only what can show: the drawing area's width, within the clip (labels overhang it).
  const Padding& padding = config->padding;
  const double right = static_cast<double>(config->get_width()) - padding.right;
  double clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
  ctx->get_clip_extents(clip_left, clip_top, clip_right, clip_bottom);
  const double from = std::max<double>(padding.left, clip_left - label_width);
  const double to = std::min(right, clip_right + label_width);

  if (lines) {
    const double top = padding.top + 0.5;
    const double bottom = static_cast<double>(config->get_height()) + 0.5 - padding.bottom;
    x_axis.lines->configure(ctx);
    ticks.for_each(window, right, from, to, [&](double x, double, bool) {
      const double column = detail::saturating_int(x) + 0.5;
      ctx->move_to(column, bottom);
      ctx->line_to(column, top);
    });
    ctx->stroke();
    restore(ctx);
  }
  if (labels) {
    const double baseline = label_baseline(*config);
    x_axis.labels->get_font()->configure(ctx);
    ticks.for_each(window, right, from, to, [&](double x, double seconds, bool labelled) {
      if (!labelled) return;
      const std::string text = clock_label(seconds);
      if (text.empty()) return;
      Cairo::TextExtents extents{};
      ctx->get_text_extents(text, extents);
      ctx->move_to(x + 0.5 - extents.width / 2, baseline);
      ctx->show_text(text);
    });
    ctx->begin_new_path();
  }
}

}  // namespace Ondrel
