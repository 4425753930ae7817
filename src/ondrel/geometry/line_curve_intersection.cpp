#include <ondrel/geometry/line_curve_intersection.hpp>

#include <cmath>

#include <ondrel/geometry/cubic_roots.hpp>

namespace Ondrel {

namespace {

// One coordinate of the curve as a·t³ + b·t² + c·t + d.
struct PowerForm {
  double a, b, c, d;

  double at(double t) const { return ((a * t + b) * t + c) * t + d; }
};

PowerForm power_form(double p0, double p1, double p2, double p3) {
  return {(p3 + (p1 - p2) * 3) - p0, ((p0 - (p1 + p1)) + p2) * 3, (p1 - p0) * 3, p0};
}

// Calls `visit` with each crossing in root order until it returns false.
template <typename Visit>
void visit_intersections(const Segment& segment, const BezierCurve& bezier, Visit visit) {
  const PowerForm x = power_form(bezier.c0.x, bezier.c1.x, bezier.c2.x, bezier.c3.x);
  const PowerForm y = power_form(bezier.c0.y, bezier.c1.y, bezier.c2.y, bezier.c3.y);
  // The line as A·x + B·y = A·from.x + B·from.y, with x(t) and y(t) substituted.
  const double A = segment.to.y - segment.from.y;
  const double B = segment.from.x - segment.to.x;
  const detail::CubicRoots roots =
      detail::solve_cubic(A * x.a + B * y.a, A * x.b + B * y.b, A * x.c + B * y.c,
                          (A * x.d + B * y.d) - (A * segment.from.x + B * segment.from.y));
  for (const double t : roots) {
    if (t < 0 || t > 1) continue;
    const Coord point{x.at(t), y.at(t)};
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) continue;
    if (!visit(point)) return;
  }
}

}  // namespace

std::vector<Coord> find_intersections_between(const Segment& segment, const BezierCurve& bezier) {
  std::vector<Coord> found;
  visit_intersections(segment, bezier, [&found](const Coord& point) {
    found.push_back(point);
    return true;
  });
  return found;
}

namespace detail {

std::optional<Coord> first_intersection_between(const Segment& segment, const BezierCurve& bezier) {
  std::optional<Coord> first;
  visit_intersections(segment, bezier, [&first](const Coord& point) {
    first = point;
    return false;
  });
  return first;
}

}  // namespace detail

}  // namespace Ondrel
