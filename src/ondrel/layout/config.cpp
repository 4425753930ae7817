/*
 * Turns label sizes, widget size and padding into the drawing area, time scale and baseline that
 * the drawing steps share. `configure` works in a fixed order: it measures the labels, derives the
 * smart padding from them, then rescales the value axis to the height left over. The other queries
 * compute from the current state on each call, so before `configure` they still see the previous
 * padding and scale.
 */
#include <ondrel/layout/config.hpp>

#include <glib.h>

#include <algorithm>
#include <cstdint>

#include <ondrel/core/saturating.hpp>
#include <ondrel/style/displayable_text.hpp>

namespace Ondrel {

namespace {

Cairo::TextExtents measure(const Cairo::RefPtr<Cairo::Context>& ctx, detail::TextRuns& runs, const Font& font,
                           const Glib::ustring& text) {
  font.configure(ctx);
  std::string repaired;
  runs.next_frame();
  return runs.of(ctx, detail::displayable_text(text, repaired)).get_extents();
}

}  // namespace

void Config::configure(const Cairo::RefPtr<Cairo::Context>& ctx, const Glib::RefPtr<Drawable>& legend) {
  g_return_if_fail(ctx);
  configure_y_max_labels_extents(ctx);
  configure_x_max_labels_extents(ctx);

  using detail::saturating_int;
  const Cairo::TextExtents& clock = x_axis->labels->get_extents();
  if (has_flag(padding.smart, AutoPadding::RIGHT)) padding.right = saturating_int(clock.width) / 2 + 10;
  if (has_flag(padding.smart, AutoPadding::LEFT)) padding.left = saturating_int(y_axis->labels->get_extents().width);
  if (has_flag(padding.smart, AutoPadding::BOTTOM)) padding.bottom = saturating_int(clock.height) + 15;
  if (has_flag(padding.smart, AutoPadding::TOP)) padding.top = 10;
  // The clock label's room was assigned afresh above, so this addition does not pile up over
  // frames: a clock height of 10 and a legend height of 20 give 25, then 50.
  if (legend && has_flag(padding.smart, AutoPadding::BOTTOM)) {
    const double legend_room = legend->get_bounding_box().height + 5;
    padding.bottom = saturating_int(static_cast<double>(padding.bottom) + legend_room);
  }
  // Comes last because `boundaries()` reads the padding set above.
  y_axis->update(boundaries().height);
}

void Config::configure_y_max_labels_extents(const Cairo::RefPtr<Cairo::Context>& ctx) {
  Cairo::TextExtents extents{};
  if (y_axis->get_visible() && y_axis->labels->get_visible()) {
    const Glib::ustring& unit = y_axis->get_unit();
    const Glib::ustring text = y_axis->get_max_displayed_value() + (unit.empty() ? Glib::ustring("__") : unit);
    extents = measure(ctx, y_label_runs_, *y_axis->labels->get_font(), text);
  }
  // Set even when hidden: zero extents replace the earlier ones, so smart left padding drops to 0.
  y_axis->labels->set_extents(extents);
}

void Config::configure_x_max_labels_extents(const Cairo::RefPtr<Cairo::Context>& ctx) {
  Cairo::TextExtents extents{};
  if (x_axis->get_visible() && x_axis->labels->get_visible()) {
    extents = measure(ctx, x_label_runs_, *x_axis->labels->get_font(), "00:00:00");
  }
  x_axis->labels->set_extents(extents);
}

Boundaries Config::boundaries() const {
  // In 64 bits, saturated back: absurd sizes or paddings must not overflow.
  const auto fit = [](int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  };
  const int64_t width = width_, height = height_;
  Boundaries b;
  b.x.min = padding.left;
  b.x.max = fit(width - padding.right);
  b.y.min = padding.top;
  b.y.max = fit(height - padding.bottom);
  b.width = fit(width - padding.right - padding.left);
  b.height = fit(height - padding.bottom - padding.top);
  return b;
}

TimeWindow Config::time_window() const {
  TimeWindow window;
  // Microseconds to whole milliseconds, the unit of `window.end`.
  window.end = view.end ? *view.end : static_cast<double>(g_get_real_time() / 1000);
  const int width = boundaries().width;
  // Requiring a positive width keeps the scale above 0; 600 pixels over a span of 60 give 10
  // pixels per second.
  const bool spanned = view.span && *view.span > 0 && width > 0;
  window.pixels_per_second = spanned ? width / *view.span : x_axis->get_ratio();
  return window;
}

double Config::baseline_y() const {
  // y grows downwards, so a bottom value of -10 at ratio 2 lifts the baseline from 180 to 160.
  return static_cast<double>(boundaries().y.max) + y_axis->get_bottom_value() * y_axis->get_ratio();
}

}  // namespace Ondrel
