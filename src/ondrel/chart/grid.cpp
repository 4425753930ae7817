#include <ondrel/chart/grid.hpp>

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <ondrel/chart/straight_lines.hpp>
#include <ondrel/core/saturating.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/layout/time_ticks.hpp>

namespace Ondrel {

namespace {

// What a clock label needs along the axis: the widest clock text and a quarter of it
// as the gap to the next.
double clock_label_width(const Cairo::RefPtr<Cairo::Context>& ctx, const Font& font, detail::TextRuns& runs) {
  font.configure(ctx);
  return 1.25 * runs.of(ctx, "00:00:00").get_extents().x_advance;
}

// Whether vertical lines `spacing` pixels apart, stroked `width` wide on `ctx`, never
// touch the same device pixel: then each can be stroked on its own with the pixels of one
// path. Cairo composites a path over its whole extent (the drawing area, for a frame's
// lines), a lone line over its own column.
bool apart_in_device_pixels(const Cairo::RefPtr<Cairo::Context>& ctx, double spacing, double width) {
  // A pixel of antialiasing on either side.
  constexpr double kMargin = 2;
  // Columns are whole pixels: two lines may come a pixel closer than their times.
  double gap = std::floor(spacing) - 1 - width, gap_y = 0;
  if (!(gap > 0) || !std::isfinite(gap)) return false;
  double across = 0, along = 1;
  ctx->user_to_device_distance(across, along);
  ctx->user_to_device_distance(gap, gap_y);
  // Only where the lines stay vertical on the device.
  return across == 0 && gap_y == 0 && std::fabs(gap) >= kMargin;
}

}  // namespace

void Grid::render_vgrid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const XAxis& x_axis = *config->x_axis;
  const bool lines = x_axis.lines->get_visible();
  const bool labels = x_axis.get_visible() && x_axis.labels->get_visible();
  if (!lines && !labels) return;
  if (labels) {
    clock_texts_.next_frame();
    clock_runs_.next_frame();
  }
  const double label_width = labels ? clock_label_width(ctx, *x_axis.labels->get_font(), clock_runs_) : 0.0;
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
    const bool one_by_one =
        apart_in_device_pixels(ctx, ticks.line_step * window.pixels_per_second, x_axis.lines->get_width());
    // Lines that are stroked one by one can as well be blended one by one.
    const std::optional<detail::StraightLines> straight =
        one_by_one ? detail::StraightLines::of(ctx->cobj()) : std::nullopt;
    ticks.for_each(window, right, from, to, [&](double x, double, bool) {
      const double column = detail::saturating_int(x) + 0.5;
      if (straight && straight->blend_vertical(column, bottom, top)) return;
      ctx->move_to(column, bottom);
      ctx->line_to(column, top);
      if (one_by_one) ctx->stroke();
    });
    ctx->stroke();
    restore(ctx);
  }
  if (labels) {
    const double baseline = label_baseline(*config);
    x_axis.labels->get_font()->configure(ctx);
    ticks.for_each(window, right, from, to, [&](double x, double seconds, bool labelled) {
      if (!labelled) return;
      const std::string& text = clock_texts_.of(seconds);
      if (text.empty()) return;
      const detail::GlyphRun& run = clock_runs_.of(ctx, text);
      ctx->move_to(x + 0.5 - run.get_extents().width / 2, baseline);
      clock_glyphs_.add(ctx, run);
    });
    clock_glyphs_.flush(ctx);
    ctx->begin_new_path();
  }
}

}  // namespace Ondrel
