/*
 * Places both control points at mid-x: (0, 0) to (10, 4) gives controls (5, 0) and (5, 4).
 */
#include <ondrel/geometry/bezier_curve.hpp>

namespace Ondrel {

BezierCurve build_bezier_curve_from_points(const Point& previous, const Point& target) {
  const double d = (target.x - previous.x) / 2.0;
  return {{previous.x, previous.y}, {previous.x + d, previous.y}, {target.x - d, target.y}, {target.x, target.y}};
}

}  // namespace Ondrel
