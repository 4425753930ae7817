#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <ondrel/geometry/bezier_curve.hpp>
#include <ondrel/geometry/cubic_roots.hpp>
#include <ondrel/geometry/line_curve_intersection.hpp>
#include "random_values.hpp"

using namespace Ondrel;
using Ondrel::Testing::RandomFloats;

namespace {

// A coefficient or coordinate: mostly the awkward doubles of RandomFloats, sometimes a
// plain 0 so that the degenerate equations come up often.
double awkward(RandomFloats& random) { return random.next_int(0, 5) == 0 ? 0.0 : random.next_double(); }

Coord awkward_coord(RandomFloats& random) { return {awkward(random), awkward(random)}; }

// The smallest box around the control points, which holds the curve for parameters 0 to 1.
struct Box {
  double left, right, top, bottom;
};

Box hull_box(const BezierCurve& curve) {
  const Coord corners[] = {curve.c0, curve.c1, curve.c2, curve.c3};
  Box box{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  for (const Coord& c : corners) {
    box.left = std::min(box.left, c.x);
    box.right = std::max(box.right, c.x);
    box.top = std::min(box.top, c.y);
    box.bottom = std::max(box.bottom, c.y);
  }
  return box;
}

bool all_finite(const BezierCurve& curve) {
  for (const Coord& c : {curve.c0, curve.c1, curve.c2, curve.c3}) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
  }
  return true;
}

// Largest coordinate magnitude of the curve, the scale of its rounding errors.
double magnitude(const BezierCurve& curve) {
  double m = 1;
  for (const Coord& c : {curve.c0, curve.c1, curve.c2, curve.c3}) m = std::max({m, std::fabs(c.x), std::fabs(c.y)});
  return m;
}

}  // namespace

TEST(RandomCubicRoots, AwkwardCoefficientsGiveAtMostThreeFiniteRoots) {
  RandomFloats random(8061);
  for (int i = 0; i < 200000; ++i) {
    const double c3 = awkward(random), c2 = awkward(random), c1 = awkward(random), c0 = awkward(random);
    const std::vector<double> roots = get_cubic_roots(c3, c2, c1, c0);
    ASSERT_LE(roots.size(), 3u) << c3 << " " << c2 << " " << c1 << " " << c0;
    for (const double root : roots) ASSERT_TRUE(std::isfinite(root)) << c3 << " " << c2 << " " << c1 << " " << c0;
  }
}

TEST(RandomCubicRoots, WellSeparatedRootsAreAllFoundAtAnyLeadingCoefficient) {
  // Cubics built from their roots, scaled by a leading coefficient from 1e-100 to 1e100:
  // three real roots at least 0.5 apart, or one real root and a complex pair well off the
  // real axis, so the discriminant stays far from the solver's tolerance. Cardano's sum
  // of two cube roots cancels for some single roots, which then err by a few millionths.
  std::mt19937 engine(5);
  std::uniform_real_distribution<double> position(-3, 3);
  std::uniform_real_distribution<double> exponent(-100, 100);
  for (int i = 0; i < 100000; ++i) {
    const double k = (engine() % 2 ? 1 : -1) * std::pow(10.0, exponent(engine));
    std::vector<double> expected;
    double c3 = k, c2, c1, c0;
    if (i % 2 == 0) {
      double r[3];
      do {
        for (double& root : r) root = position(engine);
        std::sort(r, r + 3);
      } while (r[1] - r[0] < 0.5 || r[2] - r[1] < 0.5);
      expected.assign(r, r + 3);
      c2 = -k * (r[0] + r[1] + r[2]);
      c1 = k * (r[0] * r[1] + r[1] * r[2] + r[0] * r[2]);
      c0 = -k * r[0] * r[1] * r[2];
    } else {
      // (t - r)(t² - 2ut + u² + v²) with v at least 0.5.
      const double r = position(engine), u = position(engine), v = 0.5 + std::fabs(position(engine));
      const double s = u * u + v * v;
      expected = {r};
      c2 = k * (-2 * u - r);
      c1 = k * (s + 2 * u * r);
      c0 = -k * r * s;
    }
    std::vector<double> roots = get_cubic_roots(c3, c2, c1, c0);
    std::sort(roots.begin(), roots.end());
    ASSERT_EQ(roots.size(), expected.size()) << i;
    for (std::size_t j = 0; j < roots.size(); ++j) ASSERT_NEAR(roots[j], expected[j], 1e-4) << i;
  }
}

TEST(RandomLineCurveIntersections, AwkwardCurvesGiveFinitePointsOnTheCurve) {
  RandomFloats random(31337);
  for (int i = 0; i < 100000; ++i) {
    const Segment segment{awkward_coord(random), awkward_coord(random)};
    const BezierCurve curve{awkward_coord(random), awkward_coord(random), awkward_coord(random), awkward_coord(random)};
    const std::vector<Coord> points = find_intersections_between(segment, curve);
    ASSERT_LE(points.size(), 3u);
    // Every parameter lies in 0..1, so every point lies within the control points' box.
    const Box box = hull_box(curve);
    const double slack = 1e-9 * magnitude(curve);
    for (const Coord& point : points) {
      ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << i;
      if (!all_finite(curve)) continue;
      ASSERT_GE(point.x, box.left - slack) << i;
      ASSERT_LE(point.x, box.right + slack) << i;
      ASSERT_GE(point.y, box.top - slack) << i;
      ASSERT_LE(point.y, box.bottom + slack) << i;
    }
  }
}

TEST(RandomLineCurveIntersections, EveryLevelBetweenTheEndsOfASmoothedSegmentCrossesItOnce) {
  // The segments of a smoothed line, at the sizes a chart draws, crossed by a horizontal
  // line away from their ends: the one crossing is found, on that line, between the ends.
  std::mt19937 engine(77);
  std::uniform_real_distribution<double> coordinate(-5000, 5000);
  std::uniform_real_distribution<double> width(0.01, 800);
  std::uniform_real_distribution<double> height(0.01, 600);
  std::uniform_real_distribution<double> share(1e-3, 1 - 1e-3);
  for (int i = 0; i < 100000; ++i) {
    const double x0 = coordinate(engine), y0 = coordinate(engine);
    const double x3 = x0 + width(engine), y3 = y0 + (engine() % 2 ? 1 : -1) * height(engine);
    const BezierCurve curve = build_bezier_curve_from_points({x0, y0, 0, {}}, {x3, y3, 0, {}});
    const double level = y0 + (y3 - y0) * share(engine);
    const std::vector<Coord> points = find_intersections_between({{0, level}, {400, level}}, curve);
    ASSERT_EQ(points.size(), 1u) << x0 << " " << y0 << " " << x3 << " " << y3 << " " << level;
    EXPECT_NEAR(points[0].y, level, 1e-6 * magnitude(curve));
    EXPECT_GE(points[0].x, x0);
    EXPECT_LE(points[0].x, x3);
  }
}
