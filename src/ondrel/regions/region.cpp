/*
 * Creates bands and adapts a curve segment between two points to the shared follower, which works
 * on bare values and x positions. A crossing the curve cannot give is passed on as NaN, for which
 * `follow` substitutes an end of the segment.
 */
#include <ondrel/regions/region.hpp>

#include <cmath>

#include <ondrel/regions/intersections.hpp>
#include <ondrel/regions/region_follow.hpp>

namespace Ondrel {

std::shared_ptr<Region> Region::create(double floor, double ceil) {
  // The constructor is private, so `std::make_shared` could not call it; the shared owner is what
  // lets `shared_from_this` work.
  return std::shared_ptr<Region>(new Region(floor, ceil));
}

std::shared_ptr<Region> Region::between(double above, double below) { return create(above, below); }

std::shared_ptr<Region> Region::with_line_color(const Gdk::RGBA& color) {
  set_line_color(color);
  return shared_from_this();
}

std::shared_ptr<Region> Region::with_area_color(const Gdk::RGBA& color) {
  set_area_color(color);
  return shared_from_this();
}

void Region::handle(const Glib::RefPtr<Intersections>& intersections, const Point& previous, const Point& current,
                    GetIntersection get_intersection) {
  g_return_if_fail(intersections);
  follow(*intersections.operator->(), previous.data.value, previous.x, current.data.value, current.x, [&](double limit) {
    const std::optional<Coord> point = get_intersection(limit);
    return point ? point->x : NAN;
  });
}

}  // namespace Ondrel
