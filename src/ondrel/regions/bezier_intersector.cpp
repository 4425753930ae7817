/*
 * Turns a region's question "where does the line cross this value?" into geometry: the region
 * decides which values to ask about, and each is answered by intersecting the curve with a
 * horizontal segment at that value's height.
 */
#include <ondrel/regions/bezier_intersector.hpp>

#include <ondrel/geometry/line_curve_intersection.hpp>

namespace Ondrel {

std::shared_ptr<BezierIntersector> BezierIntersector::create(const std::shared_ptr<Region>& region,
                                                             const std::shared_ptr<Config>& config) {
  g_return_val_if_fail(region, std::shared_ptr<BezierIntersector>());
  g_return_val_if_fail(config, std::shared_ptr<BezierIntersector>());
  return std::make_shared<BezierIntersector>(region, config);
}

BezierIntersector::BezierIntersector(const std::shared_ptr<Region>& region, const std::shared_ptr<Config>& config)
    : region_(region), config_(config) {
  // Runs after the members are set, so a refused object still exists, holding a null; `intersect`
  // has to test for it again.
  g_return_if_fail(region);
  g_return_if_fail(config);
}

void BezierIntersector::intersect(const Glib::RefPtr<Intersections>& intersections, const Point& previous,
                                  const Point& current, const BezierCurve& path) {
  g_return_if_fail(intersections);
  if (!region_ || !config_) return;
  // The callback holds `config` and `path` by reference, so the region may call it only during
  // `handle`, not keep it.
  const Config& config = *config_;
  region_->handle(intersections, previous, current,
                  [&config, &path](double at_value) { return intersect_at(config, path, at_value); });
}

std::optional<Coord> BezierIntersector::intersect_at(const Config& config, const BezierCurve& curve,
                                                     double at_value) {
  return detail::first_intersection_between(create_intersection_segment_at(config, at_value), curve);
}

// `at_y` is a value, not a screen position: with baseline 100 and ratio 2, value 30 gives y = 100
// - 2 * 30 = 40, higher values lying further up.
Segment BezierIntersector::create_intersection_segment_at(const Config& config, double at_y) {
  const Boundaries boundaries = config.boundaries();
  // The projection of a point's value, so that a point at `at_y` lies exactly on the line.
  const double y = config.baseline_y() - config.y_axis->get_ratio() * at_y;
  return {{static_cast<double>(boundaries.x.min), y}, {static_cast<double>(boundaries.x.max), y}};
}

}  // namespace Ondrel
