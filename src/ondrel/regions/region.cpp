#include <ondrel/regions/region.hpp>

#include <cmath>

#include <ondrel/regions/intersections.hpp>

namespace Ondrel {

namespace {

// Where a crossing of `limit` that could not be located is put.
double nearer_end_x(const Point& previous, const Point& current, double limit) {
  return std::fabs(previous.data.value - limit) <= std::fabs(current.data.value - limit) ? previous.x : current.x;
}

}  // namespace

std::shared_ptr<Region> Region::create(double floor, double ceil) {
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
  if (!std::isfinite(previous.x) || !std::isfinite(current.x)) return;
  if (!has_at_least_one_point_within(previous, current)) return;

  const auto crossing_x = [&](double limit) {
    const std::optional<Coord> point = get_intersection(limit);
    return point && std::isfinite(point->x) ? point->x : nearer_end_x(previous, current, limit);
  };
  const auto enter = [&](double limit) {
    if (intersections->has_an_opened_intersection()) {
      intersections->update(current.x);
    } else {
      intersections->open_of(*this, crossing_x(limit), limit);
    }
  };
  const auto leave = [&](double limit) {
    if (!intersections->has_an_opened_intersection()) {
      intersections->open_of(*this, previous.x, std::nullopt);
    }
    intersections->close(crossing_x(limit), limit);
  };

  const double vp = previous.data.value;
  const double vc = current.data.value;
  if (enter_by_the_bottom(vp, vc)) enter(floor_);
  if (enter_by_the_top(vp, vc)) enter(ceil_);
  if (leaving_by_the_top(vp, vc)) leave(ceil_);
  if (leaving_by_the_bottom(vp, vc)) leave(floor_);
  if (is_within(vp, vc)) {
    if (intersections->has_an_opened_intersection()) {
      intersections->update(current.x);
    } else {
      intersections->open_of(*this, previous.x, std::nullopt);
    }
  }
}

}  // namespace Ondrel
