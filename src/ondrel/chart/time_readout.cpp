/*
 * Builds the readout for a pointer position: a time title and one entry per visible serie that has
 * a buffer. The pointer's x becomes a time through the config's time window, and each buffer is
 * searched for the value stamped nearest to it. Buffers in time order get a binary search, others
 * a full walk. There is no readout when the pointer is outside the drawing area or the window has
 * no positive scale.
 */
#include <ondrel/chart/time_readout.hpp>

#include <cmath>

#include <ondrel/chart/readout_box.hpp>
#include <ondrel/chart/series.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/style/clock_text.hpp>

namespace Ondrel::detail {

namespace {

// The value of `values` stamped nearest `time`, found by walking the buffer (for stamps out of time order).
const TimestampedValue& nearest_by_walking(const Values& values, double time) {
  // Needs a buffer that is not empty; time_readout tests that before it searches.
  const TimestampedValue* best = &values.first();
  for (const TimestampedValue& value : values) {
    const double distance = std::fabs(value.timestamp - time);
    // Comparisons with NaN are false, so a NaN stamp in `best` has to be replaced explicitly. With
    // equal distances the value further on in the buffer wins.
    if (distance <= std::fabs(best->timestamp - time) || std::isnan(best->timestamp)) best = &value;
  }
  return *best;
}

// The value of `values` stamped nearest `time` (the later one of a tie).
const TimestampedValue& nearest(const Values& values, double time) {
  if (!values.is_in_time_order()) return nearest_by_walking(values, time);
  // The first index stamped at or after `time`.
  std::size_t i = 0, count = values.size();
  // Values before `i` are stamped before `time`, and those from `i + count` on are not.
  while (count > 0) {
    const std::size_t half = count / 2;
    if (values.get(i + half).timestamp < time) {
      i += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  if (i == 0) return values.first();
  if (i == values.size()) return values.last();
  const TimestampedValue& before = values.get(i - 1);
  const TimestampedValue& later = values.get(i);
  // For time 100 between stamps 90 and 110, 10 < 10 is false and the later value is taken.
  return time - before.timestamp < later.timestamp - time ? before : later;
}

}  // namespace

std::optional<Readout> time_readout(const Series& series, const Config& config, double x, double y) {
  const Boundaries area = config.boundaries();
  // Written as a negated test so that a NaN position is refused too.
  if (!(x >= area.x.min && x <= area.x.max && y >= area.y.min && y <= area.y.max)) return std::nullopt;
  const TimeWindow window = config.time_window();
  if (!(window.pixels_per_second > 0)) return std::nullopt;
  const double time = window.time_at(x, area.x.max);
  const double earliest = window.time_at(area.x.min, area.x.max);

  Readout readout;
  readout.x = x;
  readout.pointer_x = x;
  readout.pointer_y = y;
  readout.title = clock_text(std::floor(time / 1000));
  const Glib::ustring& unit = config.y_axis->get_unit();
  for (const Glib::RefPtr<Serie>& serie : series) {
    const Glib::RefPtr<Values> values = serie->get_values();
    if (!serie->get_visible() || !values) continue;
    // Stays NaN for an empty buffer or when the nearest value lies outside the visible window; the
    // serie still gets its entry, with a dash as text.
    double value = NAN;
    if (!values->empty()) {
      const TimestampedValue& found = nearest(*values.operator->(), time);
      if (found.timestamp >= earliest && found.timestamp <= window.end) value = found.value;
    }
    readout.entries.push_back({serie->get_main_color(), serie->get_name(), value, readout_text(unit, value)});
  }
  return readout;
}

}  // namespace Ondrel::detail
