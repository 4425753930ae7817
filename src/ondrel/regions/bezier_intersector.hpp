#pragma once

#include <memory>
#include <optional>

#include <ondrel/geometry/coord.hpp>
#include <ondrel/geometry/segment.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/regions/intersections.hpp>
#include <ondrel/regions/intersector.hpp>
#include <ondrel/regions/region.hpp>

namespace Ondrel {

/// Lets `region` follow one Bézier segment of a smoothed line, locating each crossing of
/// a band limit as the point where the curve meets the horizontal line of that value on
/// screen (the first point in the solver's root order).
///
/// Keeps nothing from one segment to the next, so one intersector can follow a whole
/// curve; it can live on the stack, and `intersect` allocates nothing beyond the
/// passages it records.
class BezierIntersector : public Intersector {
public:
  /// Null `region` or `config` is refused (null result).
  static std::shared_ptr<BezierIntersector> create(const std::shared_ptr<Region>& region,
                                                   const std::shared_ptr<Config>& config);

  /// Null `region` or `config` is refused with a critical; `intersect` then records nothing.
  BezierIntersector(const std::shared_ptr<Region>& region, const std::shared_ptr<Config>& config);

  void intersect(const Glib::RefPtr<Intersections>& intersections, const Point& previous, const Point& current,
                 const BezierCurve& path) override;

private:
  static std::optional<Coord> intersect_at(const Config& config, const BezierCurve& curve, double at_value);
  static Segment create_intersection_segment_at(const Config& config, double at_y);

  std::shared_ptr<Region> region_;
  std::shared_ptr<Config> config_;
};

}  // namespace Ondrel
