#include <ondrel/layout/time_ticks.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel {

namespace {

// The time axis' own scale puts exactly `tick_length` pixels between ticks, up to the
// rounding of its single-precision ratio: that much shortfall still counts as enough.
constexpr double kTolerance = 1 - 1e-6;

// The smallest of 1, 2 or 5 times a power of ten that is at least `ratio`.
double round_up_125(double ratio) {
  const double decade = std::pow(10.0, std::floor(std::log10(ratio)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * decade >= ratio * kTolerance) return factor * decade;
  }
  return 10 * decade;
}

// The smallest of 1, 2, 5, 10, 20, 50, ... that is at least `ratio`; 0 beyond 2^62.
int64_t whole_125_at_least(double ratio) {
  for (int64_t decade = 1; decade <= (int64_t{1} << 62) / 10; decade *= 10) {
    for (const int64_t factor : {1, 2, 5}) {
      if (static_cast<double>(factor * decade) >= ratio * kTolerance) return factor * decade;
    }
  }
  return 0;
}

// Steps a reader counts a clock by, in seconds: up to a day.
constexpr double kClockSteps[] = {1,    2,    5,    10,    15,    20,    30,    60,    120,   300,  600,
                                  900,  1200, 1800, 3600,  7200,  10800, 21600, 43200, 86400};

// The lines per label that give the shortest clock step of at least `spacing` seconds
// made of whole line steps; 0 when none is.
int64_t lines_per_clock_step(double spacing, double line_step) {
  for (const double clock_step : kClockSteps) {
    if (clock_step < spacing * kTolerance) continue;
    const double lines = std::round(clock_step / line_step);
    if (lines >= 1 && std::fabs(lines * line_step - clock_step) <= 1e-9 * clock_step) return static_cast<int64_t>(lines);
  }
  return 0;
}

}  // namespace

TimeTicks TimeTicks::choose(const TimeWindow& window, double tick_interval, double tick_length, double label_width) {
  TimeTicks ticks;
  const double pixels_per_second = window.pixels_per_second;
  if (!(pixels_per_second > 0 && std::isfinite(pixels_per_second))) return ticks;
  if (!(tick_interval > 0 && std::isfinite(tick_interval))) return ticks;
  const double wanted = std::max(std::isfinite(tick_length) ? tick_length : 0.0, kMinLineSpacing);
  const double step = tick_interval * round_up_125(wanted / (tick_interval * pixels_per_second));
  if (!(step > 0 && std::isfinite(step))) return ticks;
  ticks.line_step = step;
  const double label_spacing = std::max(std::max(label_width, 0.0) / pixels_per_second, 1.0);
  const int64_t on_the_clock = lines_per_clock_step(label_spacing, step);
  ticks.label_every = on_the_clock > 0 ? on_the_clock : whole_125_at_least(label_spacing / step);
  return ticks;
}

}  // namespace Ondrel
