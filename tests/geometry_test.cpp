/*
 * Checks the steps from two data points to the places where a line meets the curve between them:
 * building the Bézier curve, solving a cubic, and turning the roots within 0..1 into points. Most
 * tests walk a table of named cases, and two sweep combinations of extreme values to show that
 * nothing non-finite comes out. The order of roots is part of what is tested, because the
 * intersections are reported in that same order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <ondrel/geometry/bezier_curve.hpp>
#include <ondrel/geometry/cubic_roots.hpp>
#include <ondrel/geometry/line_curve_intersection.hpp>

using namespace Ondrel;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Special values that a projection of absurd data can produce.
const std::vector<double> kAwkward = {0,     -0.0,  1e-310, -1e-300, 1,       -1,      0.5,  1e154,
                                      -1e200, 1e300, DBL_MAX, -DBL_MAX, kInf, -kInf, kNan};

Point at(double x, double y) { return {x, y, 0, {}}; }

// The curve of the examples: from (0, 100) down to (40, 20).
const BezierCurve kFalling{{0, 100}, {20, 100}, {20, 20}, {40, 20}};

// The width of 400 only gives the line a direction, since intersections count along the whole
// infinite line.
Segment horizontal(double y) { return {{0, y}, {400, y}}; }

void expect_coords_near(const std::vector<Coord>& actual, const std::vector<Coord>& expected) {
  // A size mismatch ends this helper before the loop can index past the shorter vector; the
  // calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
  }
}

}  // namespace

TEST(BezierConstruction, ControlPointsLieHalfwayAtTheHeightOfTheirEnds) {
  struct Case {
    const char* name;
    Coord previous, target;
    BezierCurve expected;
  };
  const Case cases[] = {
      {"falling", {10, 100}, {30, 50}, {{10, 100}, {20, 100}, {20, 50}, {30, 50}}},
      {"same point", {7, 9}, {7, 9}, {{7, 9}, {7, 9}, {7, 9}, {7, 9}}},
      {"vertical", {10, 100}, {10, 50}, {{10, 100}, {10, 100}, {10, 50}, {10, 50}}},
      {"backwards in x", {30, 50}, {10, 100}, {{30, 50}, {20, 50}, {20, 100}, {10, 100}}},
      {"horizontal", {10, 50}, {30, 50}, {{10, 50}, {20, 50}, {20, 50}, {30, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BezierCurve curve = build_bezier_curve_from_points(at(c.previous.x, c.previous.y), at(c.target.x, c.target.y));
    const Coord got[] = {curve.c0, curve.c1, curve.c2, curve.c3};
    const Coord want[] = {c.expected.c0, c.expected.c1, c.expected.c2, c.expected.c3};
    // Exact comparison works because the halfway x, such as (10 + 30) / 2 = 20, has no rounding
    // error, and the heights are copied from the ends.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(got[i].x, want[i].x) << "c" << i;
      EXPECT_EQ(got[i].y, want[i].y) << "c" << i;
    }
  }
}

namespace {

// An equation C3·t³ + C2·t² + C1·t + C0 = 0 and the roots expected, in order.
struct RootCase {
  const char* name;
  double c3, c2, c1, c0;
  std::vector<double> expected;
};

// Each root within `absolute`, or within `relative` of its size when that is larger.
void expect_roots(const RootCase& c, double absolute, double relative = 0) {
  SCOPED_TRACE(c.name);
  const std::vector<double> roots = get_cubic_roots(c.c3, c.c2, c.c1, c.c0);
  ASSERT_EQ(roots.size(), c.expected.size());
  for (std::size_t i = 0; i < roots.size(); ++i) {
    // The larger tolerance wins: with 1e-9 for both, a root of 1e100 may be off by 1e91, while a
    // root of 0 must still be within 1e-9.
    EXPECT_NEAR(roots[i], c.expected[i], std::max(absolute, relative * std::fabs(c.expected[i]))) << "root " << i;
  }
}

}  // namespace

TEST(CubicRoots, RootsComeInTheOrderOfTheFormulas) {
  // Dividing the falling case by -16000 gives 4t³ - 6t² + 1 = 0, with roots 0.5 and (1 ± √3) / 2.
  // These are also the roots for kFalling crossed at y = 60, where only 0.5 lies within 0..1.
  const double r3 = std::sqrt(3.0);
  const RootCase cases[] = {
      {"three roots, not sorted", 1, -6, 11, -6, {3, 1, 2}},
      {"three roots of a falling curve", -64000, 96000, 0, -16000, {(1 + r3) / 2, (1 - r3) / 2, 0.5}},
      {"double root listed once, after the simple one", 1, -4, 5, -2, {2, 1}},
      {"triple root twice", 1, -3, 3, -1, {1, 1}},
      {"one real root", 1, 0, 0, -8, {2}},
  };
  for (const RootCase& c : cases) expect_roots(c, 1e-9);
}

// A leading coefficient of zero lowers the degree, and so does 1e-320, because dividing by it
// overflows. The all-zero equation holds for every t but yields no roots, as does any NaN or
// infinite coefficient.
TEST(CubicRoots, DegenerateEquationsFallBackToLowerDegrees) {
  const RootCase cases[] = {
      {"quadratic, larger root first", 0, 1, -3, 2, {2, 1}},
      {"quadratic with a root at 0", 0, 2, -1, 0, {0.5, 0}},
      {"quadratic double root once", 0, 1, -2, 1, {1}},
      {"quadratic without real root", 0, 1, 0, 1, {}},
      {"linear", 0, 0, 2, -1, {0.5}},
      {"constant", 0, 0, 0, 5, {}},
      {"all zero", 0, 0, 0, 0, {}},
      {"leading coefficient too small to divide by", 1e-320, 1, -3, 2, {2, 1}},
      {"NaN coefficient", kNan, 1, -3, 2, {}},
      {"infinite coefficient", 1, kInf, 0, 0, {}},
      {"NaN constant", 1, 0, 0, kNan, {}},
  };
  for (const RootCase& c : cases) expect_roots(c, 1e-12);
}

// In the fallback case the textbook formula fails twice: squaring 1e200 overflows, and subtracting
// two nearly equal numbers would lose the small root 1.
TEST(CubicRoots, HugeCoefficientsKeepTheirRoots) {
  const RootCase cases[] = {
      // t²(t - 1e100): the divided discriminant would overflow without rescaling.
      {"huge quadratic term", 1, -1e100, 0, 0, {1e100, 0}},
      {"huge constant", 1, 0, 0, -8e150, {2e50}},
      {"huge quadratic of the fallback", 0, 1, -1e200, 1e200, {1e200, 1}},
  };
  for (const RootCase& c : cases) expect_roots(c, 1e-9, 1e-9);
}

TEST(CubicRoots, NoCoefficientsGiveANonFiniteRoot) {
  for (const double c3 : kAwkward) {
    for (const double c2 : kAwkward) {
      for (const double c1 : kAwkward) {
        for (const double c0 : kAwkward) {
          const std::vector<double> roots = get_cubic_roots(c3, c2, c1, c0);
          ASSERT_LE(roots.size(), 3u);
          for (const double root : roots) {
            // The first bad combination of the 15⁴ = 50,625 ends the test, and the message prints
            // its coefficients.
            ASSERT_TRUE(std::isfinite(root)) << c3 << " " << c2 << " " << c1 << " " << c0;
          }
        }
      }
    }
  }
}

// The curve is flat at both ends, so the edge heights give double roots: y = 100 has 0 twice and
// 1.5, y = 20 has 1 twice and -0.5. The double root must yield one point and the other root none.
TEST(LineCurveIntersection, HorizontalLinesAcrossAFallingCurve) {
  struct Case {
    const char* name;
    double y;
    std::vector<Coord> expected;
  };
  const Case cases[] = {
      {"middle: one of three roots in range", 60, {{20, 60}}},
      {"height of the start: root 0 kept", 100, {{0, 100}}},
      {"height of the end: root 1 kept", 20, {{40, 20}}},
      {"above the whole curve", 100.5, {}},
      {"below the whole curve", 19.5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_coords_near(find_intersections_between(horizontal(c.y), kFalling), c.expected);
  }
}

// Near the start the height drops by about 240t², so the exact crossing is at t ≈ 0.00065, x ≈
// 0.04. The bounds also accept the start point (0, 100) itself.
TEST(LineCurveIntersection, JustInsideTheSpanFallsUnderTheToleranceAndStillMeetsNearTheStart) {
  const std::vector<Coord> found = find_intersections_between(horizontal(99.9999), kFalling);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].x, 0, 1.5);
  EXPECT_NEAR(found[0].y, 100, 0.01);
}

TEST(LineCurveIntersection, ParametersJustOutsideZeroToOneAreDropped) {
  // A straight curve y = 30t, x = 30t: its cubic reduces to a linear equation.
  const BezierCurve straight{{0, 0}, {10, 10}, {20, 20}, {30, 30}};
  struct Case {
    const char* name;
    double y;
    std::size_t count;
  };
  // Since y = 30t, t = -1e-7 means y = -3e-6. Any slack in the range check must therefore stay
  // below 1e-7, yet still keep 0 and 1.
  const Case cases[] = {
      {"t = 0", 0, 1}, {"t = 1", 30, 1}, {"t = -1e-7", -3e-6, 0}, {"t = 1 + 1e-7", 30 + 3e-6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_intersections_between(horizontal(c.y), straight).size(), c.count);
  }
}

TEST(LineCurveIntersection, ThreeCrossingsComeInRootOrder) {
  // Not a curve of a smoothed line: from -50 up over 0, down below it and up to 50.
  const BezierCurve wave{{0, -50}, {10, 100}, {20, -100}, {30, 50}};
  // The heights reduce to (2t - 1)(7t² - 7t + 1) = 0, so t ≈ 0.827, 0.173 and 0.5 in root order.
  // With x = 30t the points stand at about 24.8, 5.2 and 15.
  const std::vector<Coord> found = find_intersections_between(horizontal(0), wave);
  ASSERT_EQ(found.size(), 3u);
  for (const Coord& point : found) EXPECT_NEAR(point.y, 0, 1e-9);
  EXPECT_NEAR(found[2].x, 15, 1e-9);
  // Largest parameter first, then the smallest, then the middle one.
  EXPECT_GT(found[0].x, found[2].x);
  EXPECT_GT(found[2].x, found[1].x);

  // First means first in root order, which here is the rightmost point and not the one nearest the
  // curve's start.
  const std::optional<Coord> first = detail::first_intersection_between(horizontal(0), wave);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->x, found[0].x);
  EXPECT_EQ(first->y, found[0].y);
}

TEST(LineCurveIntersection, TheWholeLineCountsInAnyDirection) {
  // A vertical line, and a horizontal segment that ends far left of the crossing.
  expect_coords_near(find_intersections_between({{20, 0}, {20, 1}}, kFalling), {{20, 60}});
  // This segment stops 420 units left of the crossing, so clipping to its ends would lose the
  // point.
  expect_coords_near(find_intersections_between({{-500, 60}, {-400, 60}}, kFalling), {{20, 60}});
}

TEST(LineCurveIntersection, DegenerateInputYieldsNothingNonFinite) {
  // A segment whose ends coincide has no direction, so it meets nothing even though its height
  // lies within the curve's span.
  EXPECT_TRUE(find_intersections_between({{5, 60}, {5, 60}}, kFalling).empty());
  EXPECT_TRUE(find_intersections_between(horizontal(kNan), kFalling).empty());
  EXPECT_TRUE(find_intersections_between(horizontal(60), {{0, 100}, {20, kNan}, {20, 20}, {40, 20}}).empty());

  for (const double a : kAwkward) {
    for (const double b : kAwkward) {
      // For DBL_MAX, 2 * b overflows to infinity, so non-finite control points arise from finite
      // values too. When a equals b, the middle segment below shrinks to a single point.
      const BezierCurve curves[] = {{{0, a}, {b, a}, {b, 20}, {2 * b, 20}}, {{a, 100}, {a, 100}, {b, b}, {b, a}}};
      const Segment segments[] = {horizontal(a), {{a, b}, {b, a}}, horizontal(60)};
      for (const BezierCurve& curve : curves) {
        for (const Segment& segment : segments) {
          for (const Coord& point : find_intersections_between(segment, curve)) {
            ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << a << " " << b;
          }
        }
      }
    }
  }
}
