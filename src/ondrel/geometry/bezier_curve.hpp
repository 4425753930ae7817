#pragma once

#include <ondrel/geometry/coord.hpp>
#include <ondrel/projection/point.hpp>

namespace Ondrel {

/// A cubic Bézier segment from `c0` to `c3` with the control points `c1` and `c2`: the
/// curve Cairo draws with `curve_to(c1, c2, c3)` from `c0`.
struct BezierCurve {
  /// Start, first control point, second control point, end.
  ///@{
  Coord c0;
  Coord c1;
  Coord c2;
  Coord c3;
  ///@}
};

/// The segment of a smoothed line from `previous` to `target`: both control points lie
/// halfway between them horizontally, each at the height of its own end, so the curve
/// leaves and reaches its ends horizontally and its height moves monotonically between
/// them. Only `x` and `y` of the points are read.
BezierCurve build_bezier_curve_from_points(const Point& previous, const Point& target);

}  // namespace Ondrel
