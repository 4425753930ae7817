/*
 * Sorts one segment into entering, leaving or staying inside, and records that as a change to the
 * newest passage. `follow` drops segments with neither value inside and hands each limit crossed
 * to `cross`. They are templates in a header so that curves and straight chords can each supply
 * their own way of locating a crossing.
 */
#pragma once

#include <cmath>
#include <optional>

#include <ondrel/regions/intersections.hpp>
#include <ondrel/regions/region.hpp>

namespace Ondrel {

template <typename CrossingX>
void Region::cross(Intersections& intersections, bool entering, double limit, double px, double cx,
                   CrossingX crossing_x) {
  if (entering) {
    if (intersections.has_an_opened_intersection()) {
      intersections.update(cx);
    } else {
      intersections.open_of(*this, crossing_x(), limit);
    }
    return;
  }
  // A curve first met inside the band has no passage to close yet, so one without entry is opened
  // at the segment's start.
  if (!intersections.has_an_opened_intersection()) intersections.open_of(*this, px, std::nullopt);
  intersections.close(crossing_x(), limit);
}

template <typename CrossingX>
void Region::follow(Intersections& intersections, double vp, double px, double vc, double cx, CrossingX crossing_x) {
  if (!std::isfinite(px) || !std::isfinite(cx) || !(inside(vp) || inside(vc))) return;
  // A crossing that cannot be located goes to the end whose value lies nearer the limit.
  const auto located = [&](double limit) {
    const double x = crossing_x(limit);
    if (std::isfinite(x)) return x;
    return std::fabs(vp - limit) <= std::fabs(vc - limit) ? px : cx;
  };
  const auto through = [&](bool entering, double limit) {
    cross(intersections, entering, limit, px, cx, [&] { return located(limit); });
  };
  // Entries come before exits because one segment can do both: in a band from 10 to 20, a step
  // from 20 to 5 enters through 20 and leaves through 10. In the reverse order the entry would
  // leave a second passage open.
  if (enter_by_the_bottom(vp, vc)) through(true, floor_);
  if (enter_by_the_top(vp, vc)) through(true, ceil_);
  if (leaving_by_the_top(vp, vc)) through(false, ceil_);
  if (leaving_by_the_bottom(vp, vc)) through(false, floor_);
  if (is_within(vp, vc)) {
    if (intersections.has_an_opened_intersection()) {
      intersections.update(cx);
    } else {
      intersections.open_of(*this, px, std::nullopt);
    }
  }
}

}  // namespace Ondrel
