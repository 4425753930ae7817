/*
 * Puts a chart's state into words by appending to one string: first a sentence on the time shown,
 * then one per serie that has a buffer. The left edge of the drawing area gives the start of the
 * range, and each visible serie's buffer is walked once for its figures.
 */
#include <ondrel/chart/view_description.hpp>

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <ondrel/chart/readout_box.hpp>
#include <ondrel/chart/series.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/style/clock_text.hpp>

namespace Ondrel::detail {

namespace {

// NaN in `latest` marks that nothing was seen; the opposite infinities let the first finite value
// replace both ends.
struct InView {
  double latest = NAN;
  double lowest = HUGE_VAL;
  double highest = -HUGE_VAL;
};

// The finite values of `values` stamped between `from` and `to`, the latest in buffer order.
InView in_view(const Values& values, double from, double to) {
  InView seen;
  for (const TimestampedValue& value : values) {
    // Written as a negation so that a NaN timestamp, which fails both comparisons, is skipped too.
    if (!(value.timestamp >= from && value.timestamp <= to) || !std::isfinite(value.value)) continue;
    seen.latest = value.value;
    seen.lowest = std::min(seen.lowest, value.value);
    seen.highest = std::max(seen.highest, value.value);
  }
  return seen;
}

// Three significant digits: 12.345 gives "12.3", and 1234.5 gives "1.23e+03".
Glib::ustring seconds_text(double seconds) {
  const std::unique_ptr<gchar, decltype(&g_free)> text(g_strdup_printf("%.3g", seconds), &g_free);
  return Glib::ustring(text.get()) + " seconds in view";
}

}  // namespace

Glib::ustring describe_view(const Series& series, const Config& config, bool follows_live) {
  const Boundaries area = config.boundaries();
  const TimeWindow window = config.time_window();
  const double from = window.time_at(area.x.min, area.x.max);
  Glib::ustring text = follows_live ? Glib::ustring("Following live")
                                    : Glib::ustring("Paused at " + clock_text(std::floor(window.end / 1000)));
  // Guards the division; 600 pixels at 20 per second read "30 seconds in view".
  if (area.width > 0 && window.pixels_per_second > 0) text += ", " + seconds_text(area.width / window.pixels_per_second);
  text += ".";
  const Glib::ustring& unit = config.y_axis->get_unit();
  for (const Glib::RefPtr<Serie>& serie : series) {
    const Glib::RefPtr<Values> values = serie->get_values();
    if (!values) continue;
    text += " " + serie->get_name() + ": ";
    if (!serie->get_visible()) {
      text += "hidden.";
      continue;
    }
    const InView seen = in_view(*values.operator->(), from, window.end);
    // `latest` is set together with both ends, so past this test no infinity reaches the text.
    if (std::isnan(seen.latest)) {
      text += "no values in view.";
      continue;
    }
    text += "latest " + readout_text(unit, seen.latest) + ", lowest " + readout_text(unit, seen.lowest) +
            ", highest " + readout_text(unit, seen.highest) + ".";
  }
  return text;
}

}  // namespace Ondrel::detail
