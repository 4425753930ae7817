/*
 * Draws the frame around a chart's series: the two axis lines, then horizontal value lines with
 * their labels, then whatever vertical lines render_vgrid supplies. Positions are worked out from
 * the config on each draw, so a resize or new scale needs no call here. The axis and value line
 * steps put their own style on the shared context and then call restore, which leaves the grid's
 * main colour and a thin solid line for the next step.
 */
#include <ondrel/chart/grid_base.hpp>

#include <cmath>
#include <optional>

#include <ondrel/chart/straight_lines.hpp>
#include <ondrel/core/debug.hpp>
#include <ondrel/core/numeric.hpp>
#include <ondrel/core/saturating.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/style/rgba.hpp>
#include <ondrel/style/displayable_text.hpp>

namespace Ondrel::detail {

namespace {

// Edges are summed in double: the same as in integers within range, and no overflow
// for absurd sizes or paddings.
double bottom_edge(const Config& config) {
  return static_cast<double>(config.get_height()) - config.padding.bottom;
}

double right_edge(const Config& config) { return static_cast<double>(config.get_width()) - config.padding.right; }

// Draws the segment from (x0, y0) to (x1, y1), one way or the other straight, as a
// stroke of it alone would: blended through `straight` where it can be.
void draw_segment(const Cairo::RefPtr<Cairo::Context>& ctx, const std::optional<StraightLines>& straight, double x0,
                  double y0, double x1, double y1) {
  // Without `straight`, or when the blend returns false, the segment is stroked in the style
  // already set on the context. Equal x values mean a vertical segment; otherwise y0 alone gives
  // the row for the blend.
  if (straight && (x0 == x1 ? straight->blend_vertical(x0, y0, y1) : straight->blend_horizontal(y0, x0, x1))) return;
  ctx->move_to(x0, y0);
  ctx->line_to(x1, y1);
  ctx->stroke();
}

}  // namespace

GridBase::GridBase() : visible_(*this, "visible", true), main_color_(*this, "main-color", rgba(0.4, 0.4, 0.4, 1.0)) {}

void GridBase::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  if (!get_visible()) return;
  render_abscissa(ctx, config);
  render_ordinate(ctx, config);
  render_grid(ctx, config);
  // Comes before debug, which outlines this box. A hidden grid returns earlier and keeps the box
  // of its last visible draw.
  update_bounding_box(config);
  debug(ctx);
}

void GridBase::set_visible(bool visible) {
  // An unchanged value is not stored, so the property sends no needless change notification.
  if (visible != get_visible()) visible_.set_value(visible);
}

void GridBase::set_main_color(const Gdk::RGBA& color) {
  if (!same_color(color, get_main_color())) main_color_.set_value(color);
}

// Unlike cairo_restore, this pops no saved state: it overwrites the source, line width and dash,
// and leaves the font and clip alone.
void GridBase::restore(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  set_source(ctx, get_main_color());
  ctx->set_line_width(0.5);
  ctx->set_dash(std::vector<double>(), 0);
}

void GridBase::render_abscissa(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const XAxis& x_axis = *config->x_axis;
  if (!x_axis.get_visible() || !x_axis.axis->get_visible()) return;
  const Padding& padding = config->padding;
  // The half pixel centres the line on a pixel row: height 200 with bottom padding 20 gives 180.5,
  // so a line one unit wide covers 180 to 181 instead of straddling two rows.
  const double y = bottom_edge(*config) + 0.5;
  x_axis.axis->configure(ctx);
  draw_segment(ctx, StraightLines::of(ctx->cobj()), padding.left + 0.5, y, right_edge(*config) + 0.5, y);
  restore(ctx);
}

void GridBase::render_ordinate(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const YAxis& y_axis = *config->y_axis;
  if (!y_axis.get_visible() || !y_axis.axis->get_visible()) return;
  const Padding& padding = config->padding;
  const double x = padding.left + 0.5;
  y_axis.axis->configure(ctx);
  draw_segment(ctx, StraightLines::of(ctx->cobj()), x, bottom_edge(*config) + 0.5, x, padding.top + 0.5);
  restore(ctx);
}

void GridBase::render_grid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const {
  render_hgrid(ctx, config);
  render_vgrid(ctx, config);
}

void GridBase::render_hgrid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  const YAxis& y_axis = *config->y_axis;
  const Boundaries b = config->boundaries();
  // Hiding the axis hides its labels but not its value lines, which have their own switch.
  const bool lines = y_axis.lines->get_visible();
  const bool labels = y_axis.get_visible() && y_axis.labels->get_visible();
  if (!lines && !labels) return;
  const double baseline = config->baseline_y();
  const double ratio = y_axis.get_ratio();
  // The ticks, lowest first, whose y lies in the drawing area.
  const auto for_each_row = [&](const auto& draw) {
    for (const float value : y_axis.ticks.values) {
      // y grows downwards, so higher values sit higher up: baseline 180, ratio 2 and value 30 give
      // 120.
      const double y = baseline - value * ratio;
      // Stopping here relies on ascending ticks and a positive ratio, as each later tick would lie
      // higher still. A NaN fails this comparison and is skipped by the next test.
      if (b.y.min > y) break;
      if (!std::isfinite(y) || y > b.y.max + 0.5) continue;
      draw(value, y);
    }
  };
  // The lines lie within the drawing area and the labels left of it: each kind is drawn
  // in one style, set once.
  if (lines) {
    y_axis.lines->configure(ctx);
    const std::optional<StraightLines> straight = StraightLines::of(ctx->cobj());
    for_each_row([&](float, double y) {
      const double row = saturating_int(y) + 0.5;
      draw_segment(ctx, straight, b.x.max + 0.5, row, b.x.min + 0.5, row);
    });
    restore(ctx);
  }
  if (labels) {
    value_runs_.next_frame();
    y_axis.labels->get_font()->configure(ctx);
    for_each_row([&](float value, double y) {
      const Glib::ustring label = format_for_y_axis(y_axis.get_unit(), value);
      std::string repaired;
      const GlyphRun& run = value_runs_.of(ctx, displayable_text(label, repaired));
      const Cairo::TextExtents& extents = run.get_extents();
      // Right-aligns the label, ending 5 units left of the area, and centres it on its line: with
      // the area at 50, a text 30 wide and 8 high at y 120 starts at 15 with its baseline at
      // 124.5.
      ctx->move_to(b.x.min - extents.width - 5, y + extents.height / 2 + 0.5);
      run.show(ctx);
    });
    // Drops the current point left by the last label, so that it cannot join a later path.
    ctx->begin_new_path();
  }
}

void GridBase::update_bounding_box(const std::shared_ptr<Config>& config) {
  g_return_if_fail(config);
  const Boundaries b = config->boundaries();
  bounding_box = {static_cast<double>(b.x.min), static_cast<double>(b.y.min),
                  static_cast<double>(b.x.max) - b.x.min, static_cast<double>(b.y.max) - b.y.min + 5};
}

// Leaves 5 units between the axis line and the label tops: a bottom edge at 180 and labels 8 high
// give 193.5.
double GridBase::label_baseline(const Config& config) {
  return bottom_edge(config) + 0.5 + config.x_axis->labels->get_extents().height + 5;
}

void GridBase::debug(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  if (!debug_outlines_enabled()) return;
  ctx->rectangle(bounding_box.x, bounding_box.y, bounding_box.width, bounding_box.height);
  ctx->stroke();
}

}  // namespace Ondrel::detail
