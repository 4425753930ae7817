#pragma once

#include <cmath>
#include <cstdint>

#include <ondrel/layout/time_view.hpp>

namespace Ondrel {

/// Which moments of a time window carry a vertical grid line and which a clock label.
///
/// Lines sit on the multiples of `line_step` seconds since the epoch, so they fall on
/// round times and keep their times while the chart scrolls; every `label_every`-th of
/// them (counted from the epoch too) carries a label. The steps come from the time axis'
/// `tick_interval` times 1, 2 or 5 times a power of ten: the line step is the smallest one
/// that puts lines at least `tick_length` and `kMinLineSpacing` pixels apart. Labels go
/// `label_width` pixels and at least a second apart: on the shortest clock step (1, 2, 5,
/// 10, 15, 20, 30 s; 1, 2, 5, 10, 15, 20, 30 min; 1, 2, 3, 6, 12, 24 h) that is a whole
/// number of lines, else on every 1st, 2nd, 5th, 10th, 20th, ... line. A window or
/// interval that cannot place any line
/// (a scale that is not positive and finite, an interval that is not positive) gets none.
struct TimeTicks {
  /// The fewest pixels between two drawn lines, however short the ticks.
  static constexpr double kMinLineSpacing = 5;

  double line_step = 0;      ///< seconds between two lines; 0: no lines
  int64_t label_every = 0;   ///< lines per label; 0: no labels

  /// The ticks of `window` for `tick_interval` seconds per `tick_length` pixels and
  /// labels that need `label_width` pixels each (gap included).
  static TimeTicks choose(const TimeWindow& window, double tick_interval, double tick_length, double label_width);

  /// Calls `visit(x, seconds, labelled)` for every line whose x lies in (from, to], right
  /// to left, where `right` is the x of `window.end`: the cost follows the lines in that
  /// stretch, however far the window reaches beyond it.
  template <typename Visit>
  void for_each(const TimeWindow& window, double right, double from, double to, Visit&& visit) const;
};

template <typename Visit>
void TimeTicks::for_each(const TimeWindow& window, double right, double from, double to, Visit&& visit) const {
  if (!(line_step > 0)) return;
  const double end = window.end / 1000;
  const double pixels_per_second = window.pixels_per_second;
  const double newest = std::floor((end - (right - to) / pixels_per_second) / line_step) + 1;
  const double oldest = std::ceil((end - (right - from) / pixels_per_second) / line_step) - 1;
  // Beyond 2^53 consecutive multiples are no longer distinct doubles.
  constexpr double kExact = 9007199254740992.0;
  if (!(std::fabs(newest) < kExact && std::fabs(oldest) < kExact)) return;
  // One further multiple at either end, kept or left out by its own position, so that
  // rounding in the bounds loses no line.
  for (auto k = static_cast<int64_t>(newest); k >= static_cast<int64_t>(oldest); --k) {
    const double seconds = static_cast<double>(k) * line_step;
    const double x = right - (end - seconds) * pixels_per_second;
    if (x > from && x <= to) visit(x, seconds, label_every > 0 && k % label_every == 0);
  }
}

}  // namespace Ondrel
