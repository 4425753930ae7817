#include <ondrel/chart/axis_view.hpp>

#include <cmath>

#include <ondrel/chart/series.hpp>
#include <ondrel/layout/config.hpp>

namespace Ondrel::detail {

namespace {

// The index of the first value stamped at `from` or later in a buffer in time order.
std::size_t first_stamped_from(const Values& buffer, double from) {
  std::size_t low = 0, high = buffer.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (buffer.get(middle).timestamp < from) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

void follow_values_in_view(Config& config, const Series& series) {
  YAxis& axis = *config.y_axis;
  if (!axis.get_follows_view()) return;
  const Boundaries area = config.boundaries();
  const TimeWindow window = config.time_window();
  const double from = window.time_at(area.x.min, area.x.max);
  double lowest = NAN, highest = NAN;
  for (const Glib::RefPtr<Serie>& serie : series) {
    const Glib::RefPtr<Values> values = serie->get_values();
    if (!serie->get_visible() || !values) continue;
    const Values& buffer = *values.operator->();
    // A buffer in time order is entered where the view starts and left where it ends.
    const bool ordered = buffer.is_in_time_order();
    for (std::size_t i = ordered ? first_stamped_from(buffer, from) : 0; i < buffer.size(); ++i) {
      const TimestampedValue& value = buffer.get(i);
      if (ordered && value.timestamp > window.end) break;
      if (!(value.timestamp >= from && value.timestamp <= window.end) || !std::isfinite(value.value)) continue;
      // fmin and fmax take the other side while one is still NaN.
      lowest = std::fmin(lowest, value.value);
      highest = std::fmax(highest, value.value);
    }
  }
  axis.update_view(lowest, highest);
}

}  // namespace Ondrel::detail
