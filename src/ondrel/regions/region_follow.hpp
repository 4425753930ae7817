#pragma once

#include <cmath>
#include <optional>

#include <ondrel/regions/intersections.hpp>
#include <ondrel/regions/region.hpp>

namespace Ondrel {

template <typename CrossingX>
void Region::follow(Intersections& intersections, double vp, double px, double vc, double cx, CrossingX crossing_x) {
  if (!std::isfinite(px) || !std::isfinite(cx) || !(inside(vp) || inside(vc))) return;
  // A crossing that cannot be located goes to the end whose value lies nearer the limit.
  const auto located = [&](double limit) {
    const double x = crossing_x(limit);
    if (std::isfinite(x)) return x;
    return std::fabs(vp - limit) <= std::fabs(vc - limit) ? px : cx;
  };
  const auto enter = [&](double limit) {
    if (intersections.has_an_opened_intersection()) {
      intersections.update(cx);
    } else {
      intersections.open_of(*this, located(limit), limit);
    }
  };
  const auto leave = [&](double limit) {
    if (!intersections.has_an_opened_intersection()) intersections.open_of(*this, px, std::nullopt);
    intersections.close(located(limit), limit);
  };
  if (enter_by_the_bottom(vp, vc)) enter(floor_);
  if (enter_by_the_top(vp, vc)) enter(ceil_);
  if (leaving_by_the_top(vp, vc)) leave(ceil_);
  if (leaving_by_the_bottom(vp, vc)) leave(floor_);
  if (is_within(vp, vc)) {
    if (intersections.has_an_opened_intersection()) {
      intersections.update(cx);
    } else {
      intersections.open_of(*this, px, std::nullopt);
    }
  }
}

inline void Region::cross(Intersections& intersections, bool entering, double limit, double px, double cx,
                          double crossing_x) {
  if (entering) {
    if (intersections.has_an_opened_intersection()) {
      intersections.update(cx);
    } else {
      intersections.open_of(*this, crossing_x, limit);
    }
    return;
  }
  if (!intersections.has_an_opened_intersection()) intersections.open_of(*this, px, std::nullopt);
  intersections.close(crossing_x, limit);
}

}  // namespace Ondrel
