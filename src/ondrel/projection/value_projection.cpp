/*
 * Fixes the numbers that place one frame's values in pixels, and bisects for the first value worth
 * projecting.
 */
#include <ondrel/projection/value_projection.hpp>

#include <cmath>

#include <ondrel/layout/config.hpp>

namespace Ondrel::detail {

ValueProjection::ValueProjection(const Values& values, const Config& config)
    : ValueProjection(values, config, config.time_window()) {}

// Members initialise in declaration order: `newest_` must stay declared before `rx_`-based
// `delta_`, which is computed from it.
ValueProjection::ValueProjection(const Values& values, const Config& config, const TimeWindow& window)
    : x_max_(config.boundaries().x.max),
      rx_(window.pixels_per_second),
      newest_(values.last().timestamp),
      delta_(window.offset_of(newest_)),
      ry_(config.y_axis->get_ratio()),
      baseline_(config.baseline_y()) {}

bool ValueProjection::runs_left_to_right() const { return rx_ > 0 && std::isfinite(rx_) && std::isfinite(delta_); }

std::size_t ValueProjection::first_in_view(const Values& values, double left_limit) const {
  // The negated comparison also catches a NaN limit. Bisection needs x that never falls as the
  // index grows.
  if (!(left_limit >= kOutOfAreaLimit) || !runs_left_to_right() || !values.is_in_time_order()) return 0;
  std::size_t low = 0;
  std::size_t high = values.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (x_of(values.get(middle).timestamp) < left_limit) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // `low` is now the first index at or right of the limit, or the size if there is none. With
  // `low` at 40, projection starts at 38.
  if (low < 2 || x_of(values.get(low - 1).timestamp) < kOutOfAreaLimit) return 0;
  return low - 2;
}

}  // namespace Ondrel::detail
