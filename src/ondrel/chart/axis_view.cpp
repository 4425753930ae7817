#include <ondrel/chart/axis_view.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/chart/series.hpp>
#include <ondrel/layout/config.hpp>

namespace Ondrel::detail {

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
    for (const TimestampedValue& value : *values.operator->()) {
      if (!(value.timestamp >= from && value.timestamp <= window.end) || !std::isfinite(value.value)) continue;
      // fmin and fmax take the other side while one is still NaN.
      lowest = std::fmin(lowest, value.value);
      highest = std::fmax(highest, value.value);
    }
  }
  axis.update_view(lowest, highest);
}

}  // namespace Ondrel::detail
