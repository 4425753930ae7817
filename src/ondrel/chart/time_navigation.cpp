/*
 * Works out how far a chart's time view may zoom and scroll. A pass over the series' buffers
 * gathers the history, which then bounds both the span and the end of the view. Spans are in
 * seconds and stamps in milliseconds, hence the factors of 1000.
 */
#include <ondrel/chart/time_navigation.hpp>

#include <algorithm>

#include <ondrel/chart/series.hpp>

namespace Ondrel::detail {

namespace {

constexpr double kShortestSpan = 0.01;
constexpr double kValuesInShortestSpan = 4;

}  // namespace

History history_of(const Series& series) {
  History history;
  for (const Glib::RefPtr<Serie>& serie : series) {
    const Glib::RefPtr<Values> values = serie->get_values();
    if (!values || values->empty()) continue;
    const double first = values->first().timestamp;
    const double last = values->last().timestamp;
    if (!std::isfinite(first) || !std::isfinite(last)) continue;
    history.oldest = std::isnan(history.oldest) ? first : std::min(history.oldest, first);
    // A buffer out of time order can end before it starts; it then counts as zero seconds long.
    const double seconds = std::max(last - first, 0.0) / 1000;
    history.longest = std::max(history.longest, seconds);
    if (values->size() < 2 || seconds <= 0) continue;
    // Five values over 2 seconds have four gaps, so the step is 0.5.
    const double step = seconds / static_cast<double>(values->size() - 1);
    history.finest_step = std::isnan(history.finest_step) ? step : std::min(history.finest_step, step);
  }
  return history;
}

double zoomed_span(double current, double factor, const History& history, double axis_span) {
  const double few_values = std::isnan(history.finest_step) ? axis_span : kValuesInShortestSpan * history.finest_step;
  const double shortest = std::max(std::min({few_values, axis_span, current}), kShortestSpan);
  const double longest = std::max({history.longest, axis_span, current});
  const double span = std::clamp(current * factor, shortest, longest);
  return std::fabs(span - axis_span) <= axis_span * 1e-6 ? axis_span : span;
}

double clamped_end(double end, double span, const History& history, double now) {
  // With the oldest value at 5000, a span of 10 and `now` at 12000, the sum is 15000. Capping it
  // at `now` keeps the clamp's bounds in order and holds the view at 12000.
  const double earliest = std::isnan(history.oldest) ? now : std::min(history.oldest + span * 1000, now);
  return std::clamp(end, earliest, now);
}

}  // namespace Ondrel::detail
