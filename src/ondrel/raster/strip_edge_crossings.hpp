#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include <ondrel/geometry/cubic_flattening.hpp>
#include <ondrel/raster/strip_grid.hpp>

namespace Ondrel::detail {

/// Whether the cubic `k` (mask pixels, on the 1/256 pixel grid) is the curve of a smoothed
/// line: rightwards, its inner control points halfway across (to within the grid's
/// rounding), each at the height of its own end. Its shape is then one curve scaled to
/// its width and height, which rises monotonically: within a strip it lies between its
/// crossings of the strip's edges.
inline bool is_smoothed_curve(const Knots& k) {
  constexpr double kRounding = 1.0 / 256;
  const double middle = (k.a.x + k.d.x) / 2;
  return k.a.x < k.d.x && k.b.y == k.a.y && k.c.y == k.d.y && std::abs(k.b.x - middle) <= kRounding &&
         std::abs(k.c.x - middle) <= kRounding;
}

namespace edge_crossings {

// The smoothed line's curve from (0, 0) to (1, 1) is x(t) = 1.5 t - 1.5 t^2 + t^3,
// y(t) = 3 t^2 - 2 t^3; its y at kSteps + 1 evenly spaced x, between which it is taken as
// straight: within 2e-6 of the curve (its second derivative stays below 3).
constexpr int kSteps = 512;

inline const std::array<double, kSteps + 1>& rise_table() {
  static const std::array<double, kSteps + 1> table = [] {
    std::array<double, kSteps + 1> rise{};
    double t = 0;
    for (int i = 0; i <= kSteps; ++i) {
      const double x = static_cast<double>(i) / kSteps;
      // x'(t) >= 0.75: Newton's steps from the last t converge at once.
      for (int step = 0; step < 8; ++step) t -= (t * (1.5 + t * (-1.5 + t)) - x) / (1.5 + t * (-3 + 3 * t));
      rise[i] = t * t * (3 - 2 * t);
    }
    return rise;
  }();
  return table;
}

}  // namespace edge_crossings

/// Calls `cross(j, x, y)`, in order, for each strip j of `grid` whose left edge, at x, the
/// smoothed line's curve `k` (see `is_smoothed_curve`) crosses strictly between its ends,
/// at y: the curve's own shape looked up, scaled to the curve.
template <typename Cross>
void cross_strip_edges(const Knots& k, const StripGrid& grid, Cross&& cross) {
  const std::array<double, edge_crossings::kSteps + 1>& rise = edge_crossings::rise_table();
  const double steps_per_pixel = edge_crossings::kSteps / (k.d.x - k.a.x), height = k.d.y - k.a.y;
  for (long j = grid.index(k.a.x) + 1;; ++j) {
    const double edge = grid.origin + static_cast<double>(j) * StripGrid::kWidth;
    if (!(edge < k.d.x)) break;
    const double at = (edge - k.a.x) * steps_per_pixel;
    const std::size_t i = static_cast<std::size_t>(at);
    const double share = i < edge_crossings::kSteps ? rise[i] + (at - static_cast<double>(i)) * (rise[i + 1] - rise[i]) : 1;
    cross(j, edge, k.a.y + height * share);
  }
}

}  // namespace Ondrel::detail
