#include <cairomm/surface.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "allocation_counter.hpp"
#include "canvas.hpp"
#include "column_profiles.hpp"
#include "fidelity.hpp"
#include "placed_values.hpp"
#include <ondrel/raster/coverage_mask.hpp>
#include <ondrel/raster/centerline_envelope.hpp>
#include <ondrel/raster/cubic_chords.hpp>
#include <ondrel/raster/merged_chords.hpp>
#include <ondrel/raster/exact_paths.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/segment_stroker.hpp>
#include <ondrel/raster/smoothed_end_chords.hpp>
#include <ondrel/raster/strip_pen.hpp>
#include <ondrel/raster/strip_spans.hpp>
#include <ondrel/raster/strip_edge_crossings.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/geometry/bezier_curve.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/line_area.hpp>
#include <ondrel/renderers/smooth_line_area.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr int kXMax = 380;

uint64_t next_random(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A noisy line of `per_column` values to a pixel column up to `newest`, of which the
// buffer keeps the newest `kept`.
Glib::RefPtr<Values> noisy(double newest, int per_column, int count, int kept) {
  auto values = Values::create(kept);
  uint64_t state = 7;
  const double spacing = 1024.0 * 1000 / per_column;
  for (int i = 0; i < count; ++i) {
    const double u = static_cast<double>(next_random(state) >> 11) / 9007199254740992.0;
    values->add({newest - (count - 1 - i) * spacing, 60 + 30 * std::sin(i * 0.002) + 12 * (u - 0.5)});
  }
  return values;
}

// Fills `mask` for all of `canvas` with `profiles` (up to two) on the strips of
// columns 2 and 3, and paints it in black.
void paint_in_columns_2_and_3(detail::CoverageMask& mask, Canvas& canvas,
                              const std::vector<detail::StripProfile>& profiles) {
  const auto target = detail::raster_target(canvas.ctx->cobj());
  ASSERT_TRUE(target);
  const detail::StripGrid grid = detail::StripGrid::anchored(target->width, 1, 0, 0, 0);
  mask.reset(*target);
  mask.fill(grid, [&](int j, detail::StripProfile* out, double&, double&) {
    const double x = grid.center(j);
    if (x < 2 || x > 4) return 0;
    std::copy(profiles.begin(), profiles.end(), out);
    return static_cast<int>(profiles.size());
  });
  canvas.ctx->set_source_rgba(0, 0, 0, 1);
  mask.paint(canvas.ctx->cobj());
}

}  // namespace

namespace {

struct GridCurve {
  const char* name;
  detail::Knots knots;
  int halvings;
};

// Curves on the 1/256 pixel grid, as the pens hand them over.
const std::vector<GridCurve>& grid_curves() {
  static const std::vector<GridCurve> curves = {
      {"a smoothed line's tall narrow step", {{10, 20}, {10.34375, 20}, {10.34375, 48.5}, {10.6875, 48.5}}, 8},
      {"a smoothed line's wide shallow step", {{-40.5, 7}, {-20.25, 7}, {-20.25, 3.25}, {0, 3.25}}, 8},
      {"a loop", {{0, 0}, {300, -200}, {-300, -200}, {0, 0.5}}, 8},
      {"a cusp", {{-3.75, -1}, {8, 6.5}, {8, 6.5}, {0.125, -9}}, 8},
      {"far from the origin", {{1e6, -1e6}, {1e6 + 50, -1e6}, {1e6 + 50, -1e6 + 90}, {1e6 + 100, -1e6 + 90}}, 8},
      {"halvings run out", {{0, 0}, {0, 4000}, {4000, 4000}, {4000, 0}}, 3},
      {"flat already", {{0, 0}, {1, 0.01171875}, {2, 0}, {3, 0}}, 8},
  };
  return curves;
}

std::vector<std::pair<double, double>> fixed_chord_ends(const detail::Knots& knots, int halvings) {
  detail::FixedKnots fixed{};
  EXPECT_TRUE(detail::FixedKnots::of(knots, fixed));
  std::vector<std::pair<double, double>> ends;
  detail::flatten_fixed_cubic(fixed, halvings, [&](double x, double y) { ends.emplace_back(x, y); });
  return ends;
}

}  // namespace

// Halved in whole steps, the curves give the very chords of the halving in pixels,
// rounding down on negative coordinates too, whether halvings run out or not.
TEST(CubicChords, HalvingInStepsGivesTheChordsOfTheHalvingInPixels) {
  for (const GridCurve& c : grid_curves()) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<double, double>> in_pixels;
    detail::flatten_cubic(c.knots, c.halvings, [&](double x, double y) { in_pixels.emplace_back(x, y); });
    EXPECT_GE(in_pixels.size(), 1u);
    EXPECT_EQ(fixed_chord_ends(c.knots, c.halvings), in_pixels);
  }
  detail::FixedKnots fixed{};
  EXPECT_FALSE(detail::FixedKnots::of({{0, 0}, {1.001, 0}, {2, 0}, {3, 0}}, fixed)) << "off the grid";
  EXPECT_FALSE(detail::FixedKnots::of({{0, 0}, {1, 0}, {2, 1e13}, {3, 0}}, fixed)) << "out of reach";
  EXPECT_FALSE(detail::FixedKnots::of({{0, 0}, {1, 0}, {2, NAN}, {3, 0}}, fixed)) << "not a number";
}

// The chords found by halving towards one end only are the flattening's first and last.
TEST(CubicChords, EndChordsAreTheFirstAndLastOfTheFlattening) {
  for (const GridCurve& c : grid_curves()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::pair<double, double>> ends = fixed_chord_ends(c.knots, c.halvings);
    ASSERT_FALSE(ends.empty());
    detail::FixedKnots fixed{};
    ASSERT_TRUE(detail::FixedKnots::of(c.knots, fixed));
    const detail::Knot first = detail::first_chord_end(fixed, c.halvings);
    const detail::Knot last = detail::last_chord_start(fixed, c.halvings);
    EXPECT_EQ(std::make_pair(first.x, first.y), ends.front());
    const std::pair<double, double> before_last =
        ends.size() > 1 ? ends[ends.size() - 2] : std::make_pair(c.knots.a.x, c.knots.a.y);
    EXPECT_EQ(std::make_pair(last.x, last.y), before_last);
  }
}

// A smoothed line's curve tells from its shape how often the flattening halves its ends,
// or that it cannot: where it tells, halving that often gives the end chords the
// flattening's tests find, whichever step next to the middle the inner knots round to.
TEST(CubicChords, SmoothedCurvesTellTheHalvingsOfTheirEndChords) {
  long curves = 0, told = 0;
  for (int64_t width = 38; width <= 384; width += 3) {
    std::vector<int64_t> heights;
    for (int64_t h = -600; h <= 600; h += 5) heights.push_back(h);
    for (int64_t h = 601; h <= 1 << 22; h = h * 9 / 8 + 1) {
      heights.push_back(h);
      heights.push_back(-h);
    }
    for (const int64_t height : heights) {
      for (const int64_t b : {(width - 1) / 2, width / 2, (width + 1) / 2, width / 2 - 1, width / 2 + 1}) {
        for (const int64_t c : {(width - 1) / 2, width / 2, (width + 1) / 2}) {
          if (std::abs(2 * b - width) > 2 || std::abs(2 * c - width) > 2) continue;  // not a smoothed line's
          const detail::FixedKnots k{512, -4096, 512 + b, -4096, 512 + c, -4096 + height, 512 + width, -4096 + height};
          ++curves;
          const int halvings = detail::smoothed_end_halvings(width / 256.0, height / 256.0, 8);
          if (halvings < 0) continue;
          ++told;
          const detail::Knot first = detail::first_chord_end(k, 8), last = detail::last_chord_start(k, 8);
          const detail::Knot first_after = detail::first_chord_end_after(k, halvings);
          const detail::Knot last_after = detail::last_chord_start_after(k, halvings);
          ASSERT_TRUE(first.x == first_after.x && first.y == first_after.y && last.x == last_after.x &&
                      last.y == last_after.y)
              << width << " x " << height << " steps, inner knots at " << b << " and " << c << ": " << halvings;
        }
      }
    }
  }
  EXPECT_GT(told, curves * 8 / 10) << "most curves lie clear of the tolerance";
}

namespace {

// A coordinate of the cubic with control values a, b, c, d at t.
double cubic_at(double a, double b, double c, double d, double t) {
  const double u = 1 - t;
  return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// The t at which the coordinate of control values a, b, c, d, monotonic in t, reaches
// `value`: bisection.
double cubic_t_of(double a, double b, double c, double d, double value) {
  const bool growing = d >= a;
  double low = 0, high = 1;
  for (int i = 0; i < 100; ++i) {
    const double t = (low + high) / 2;
    ((cubic_at(a, b, c, d, t) < value) == growing ? low : high) = t;
  }
  return (low + high) / 2;
}

// A smoothed line's curve from (x0, y0) to (x1, y1).
BezierCurve smoothed_curve(double x0, double y0, double x1, double y1) {
  Point from{}, to{};
  from.x = x0;
  from.y = y0;
  to.x = x1;
  to.y = y1;
  return build_bezier_curve_from_points(from, to);
}

// How far (x, y) lies from the cubic `k`, monotonic in x and y, at most: the lesser of
// its distances from the curve across and up or down.
double distance_from_cubic(const detail::Knots& k, double x, double y) {
  const double t_at_x = cubic_t_of(k.a.x, k.b.x, k.c.x, k.d.x, x);
  const double t_at_y = cubic_t_of(k.a.y, k.b.y, k.c.y, k.d.y, y);
  return std::min(std::abs(cubic_at(k.a.y, k.b.y, k.c.y, k.d.y, t_at_x) - y),
                  std::abs(cubic_at(k.a.x, k.b.x, k.c.x, k.d.x, t_at_y) - x));
}

}  // namespace

// A smoothed line's curve is crossed at every strip edge strictly between its ends, in
// order, at the height where the curve itself lies there: within two thousandths of a
// pixel, however steep or flat, and with its inner control points rounded to the grid.
TEST(StripEdgeCrossings, EachEdgeBetweenTheEndsAtTheCurvesOwnHeight) {
  const detail::StripGrid grid{-2.0078125, 0, 400};  // edges at 1/256 past each quarter pixel
  struct Case {
    const char* name;
    double x0, y0, x1, y1;
  };
  const std::vector<Case> cases = {
      {"tall and narrow, down the mask", 10, 20, 10.6875, 48.5},
      {"tall and narrow, up the mask", 10.6875, 48.5, 11.5, -30.25},
      {"wide and shallow", -1.5, 7, 40.5, 3.25},
      {"level", 3, 12, 4.25, 12},
      {"from a strip's edge", 2.9921875, 1, 4.2421875, 9},
      {"to a strip's edge", 2.5, 1, 3.9921875, 9},
      {"inner points rounded to the grid", 5.00390625, 0, 5.75, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BezierCurve curve = smoothed_curve(c.x0, c.y0, c.x1, c.y1);
    const auto on_grid = [](const Coord& p) {
      return detail::Knot{detail::RasterTarget::on_grid(p.x), detail::RasterTarget::on_grid(p.y)};
    };
    const detail::Knots k{on_grid(curve.c0), on_grid(curve.c1), on_grid(curve.c2), on_grid(curve.c3)};
    ASSERT_TRUE(detail::is_smoothed_curve(k));
    std::vector<double> edges;
    detail::cross_strip_edges(k, grid, [&](long j, double x, double y) {
      EXPECT_EQ(x, grid.left(static_cast<int>(j)));
      edges.push_back(x);
      if (k.a.y == k.d.y) {
        EXPECT_EQ(y, k.a.y);
      } else {
        EXPECT_LE(distance_from_cubic(k, x, y), 2e-3) << "at " << x << ", " << y;
      }
    });
    std::vector<double> expected;
    for (int j = 0; j <= grid.count; ++j) {
      if (grid.left(j) > k.a.x && grid.left(j) < k.d.x) expected.push_back(grid.left(j));
    }
    EXPECT_EQ(edges, expected);
  }
}

namespace {

// Whether the strips of `a` and `b` hold the same line, to within `tolerance` pixels.
void expect_same_strips(const detail::CenterlineEnvelope& a, const detail::CenterlineEnvelope& b, float tolerance,
                        const char* what) {
  ASSERT_EQ(a.count(), b.count());
  for (int j = 0; j < a.count(); ++j) {
    ASSERT_EQ(a.empty(j), b.empty(j)) << what << ", strip " << j;
    if (a.empty(j)) continue;
    const detail::CenterlineEnvelope::Strip &s = a.strip(j), &t = b.strip(j);
    const float got[] = {s.lowest, s.highest, s.first, s.last, s.left, s.right, s.lowest_x, s.highest_x};
    const float want[] = {t.lowest, t.highest, t.first, t.last, t.left, t.right, t.lowest_x, t.highest_x};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << ", strip " << j << ", field " << i;
  }
  EXPECT_EQ(a.begin(), b.begin()) << what;
  EXPECT_EQ(a.end(), b.end()) << what;
}

}  // namespace

// The pen traces a smoothed line's narrow curve into the envelopes as the polyline
// through its crossings of the strips' edges, from wherever it comes: the stretch that
// starts a run or follows a stroked segment is stroked itself, and only the centre line
// then records it.
TEST(StripPen, TracesANarrowCurveAsThePolylineThroughItsCrossings) {
  detail::RasterTarget target;
  target.width = 40;
  target.height = 100;
  const detail::StripGrid grid = detail::StripGrid::anchored(40, 1, 0, 0, 0);  // edges at quarter pixels
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> lead;  // the points drawn before, with lines
    double x0, y0, x1, y1;                        // the curve
  };
  const std::vector<Case> cases = {
      {"after a dense segment", {{9.9375, 30}}, 10, 41, 11.0625, 70},
      {"up the mask after a dense segment", {{9.9375, 80}}, 10, 41, 11.3125, 5},
      {"starting its run", {}, 10, 41, 11.0625, 70},
      {"after a stroked segment", {{4, 20}}, 10, 41, 11.0625, 70},
      {"ending on a strip's edge", {{9.9375, 30}}, 10, 41, 11.25, 70},
      {"from a strip's edge", {{10.1875, 30}}, 10.25, 41, 11.5, 12},
      {"within one strip", {{9.9375, 30}}, 10.0, 41, 10.1875, 50},
      {"from left of the grid", {{-1.5625, 30}}, -1.5, 41, -0.25, 70},
  };
  // Segments narrower than a seventh of a pixel are dense.
  const auto dense_segment = [](double xa, double xb) { return std::abs(xb - xa) < 0.15; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    detail::CenterlineEnvelope dense, centre, expected_dense, expected_centre;
    for (detail::CenterlineEnvelope* e : {&dense, &centre, &expected_dense, &expected_centre}) e->reset(grid);
    detail::StripSpans spans;
    spans.reset(grid.count);
    detail::DenseScan scan;
    detail::StripPen pen(target, grid, detail::StrokeStyle{}, dense, spans, &centre, scan, detail::WorkerPool::shared());
    std::vector<std::pair<double, double>> points = c.lead;
    points.emplace_back(c.x0, c.y0);
    pen.move_to(points[0].first, points[0].second);
    for (std::size_t i = 1; i < points.size(); ++i) pen.line_to(points[i].first, points[i].second);
    const BezierCurve curve = smoothed_curve(c.x0, c.y0, c.x1, c.y1);
    pen.curve_to(curve.c1.x, curve.c1.y, curve.c2.x, curve.c2.y, curve.c3.x, curve.c3.y);
    const detail::Knots k{{c.x0, c.y0}, {curve.c1.x, curve.c1.y}, {curve.c2.x, curve.c2.y}, {c.x1, c.y1}};
    ASSERT_TRUE(detail::is_smoothed_curve(k));
    for (std::size_t i = 1; i < points.size(); ++i) {
      const auto [xa, ya] = points[i - 1];
      const auto [xb, yb] = points[i];
      expected_centre.add_segment(xa, ya, xb, yb);
      if (dense_segment(xa, xb)) expected_dense.add_segment(xa, ya, xb, yb);
    }
    const bool stroked_first = points.size() == 1 || !dense_segment(points[points.size() - 2].first, c.x0);
    std::vector<std::pair<double, double>> polyline{{c.x0, c.y0}};
    detail::cross_strip_edges(k, grid, [&](long, double x, double y) { polyline.emplace_back(x, y); });
    polyline.emplace_back(c.x1, c.y1);
    for (std::size_t i = 1; i < polyline.size(); ++i) {
      const auto [xa, ya] = polyline[i - 1];
      const auto [xb, yb] = polyline[i];
      expected_centre.add_segment(xa, ya, xb, yb);
      if (i > 1 || !stroked_first) expected_dense.add_segment(xa, ya, xb, yb);
    }
    expect_same_strips(dense, expected_dense, 1e-4f, "dense");
    expect_same_strips(centre, expected_centre, 1e-4f, "centre");
  }
}

// Only curves shaped as a smoothed line's are crossed by its shape.
TEST(StripEdgeCrossings, TellsASmoothedLinesCurveFromOthers) {
  struct Case {
    const char* name;
    detail::Knots knots;
    bool smoothed;
  };
  const std::vector<Case> cases = {
      {"a smoothed line's", {{0, 0}, {0.5, 0}, {0.5, 9}, {1, 9}}, true},
      {"inner points a grid step off", {{0, 0}, {0.50390625, 0}, {0.49609375, 9}, {1, 9}}, true},
      {"inner points further off", {{0, 0}, {0.25, 0}, {0.75, 9}, {1, 9}}, false},
      {"an inner point off its end's height", {{0, 0}, {0.5, 1}, {0.5, 9}, {1, 9}}, false},
      {"leftwards", {{1, 0}, {0.5, 0}, {0.5, 9}, {0, 9}}, false},
      {"of no width", {{1, 0}, {1, 0}, {1, 9}, {1, 9}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::is_smoothed_curve(c.knots), c.smoothed) << c.name;
}

// An end within 1/32 pixel of the chord joining its neighbours is left out, one a chord
// at most, so that the chain stays that close to the one given; ends further off, or
// beyond their neighbours along the chord, stay.
TEST(MergedChords, LeaveOutEndsCloseToTheChordOfTheirNeighbours) {
  using Chain = std::vector<std::pair<double, double>>;
  struct Case {
    const char* name;
    Chain given;  // from (0, 0)
    Chain kept;
  };
  const std::vector<Case> cases = {
      {"nearly straight on", {{1, 0.02}, {2, 0}, {3, -0.02}, {4, 0}, {5, 0}}, {{2, 0}, {4, 0}, {5, 0}}},
      {"an end further off", {{1, 0.04}, {2, 0}}, {{1, 0.04}, {2, 0}}},
      {"turning back", {{2, 0}, {1, 0}}, {{2, 0}, {1, 0}}},
      {"a single chord", {{3, 4}}, {{3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain kept;
    auto to = [&](double x, double y) { kept.emplace_back(x, y); };
    detail::MergedChords<decltype(to)> chords(0, 0, to);
    for (const auto& [x, y] : c.given) chords.add(x, y);
    chords.finish();
    EXPECT_EQ(kept, c.kept);
  }
}

TEST(StripGrid, EdgesLieAtMultiplesOfTheStripPeriodWhereverTheAnchorIs) {
  const double pixels_per_ms = 1 / 40.0;  // a strip is 10 ms
  for (const double anchor_time : {0.0, 1234.5, 1.7e12 + 3.25}) {
    for (const double anchor_x : {-3.3, 0.0, 57.125, 399.9}) {
      const detail::StripGrid grid = detail::StripGrid::anchored(100, 2, anchor_x, anchor_time, pixels_per_ms);
      EXPECT_LE(grid.left(0), -2.0);
      EXPECT_GT(grid.left(0), -2.0 - 2 * detail::StripGrid::kWidth);
      EXPECT_GE(grid.left(grid.count), 102.0);
      const double edge_time = anchor_time + (grid.left(7) - anchor_x) / pixels_per_ms;
      const double strips = edge_time / 10;
      // Within half a step of the 1/256 pixel grid the edges are rounded to.
      EXPECT_NEAR(strips, std::round(strips), (1.0 / 512) / detail::StripGrid::kWidth + 1e-6)
          << anchor_time << " " << anchor_x;
    }
  }
}

TEST(StripGrid, CentresWithinARangeAreThoseItHolds) {
  // Ranges on a centre, just beside one, between two, reaching past the grid on either
  // side, empty and huge, and many at random in and around the grid.
  const detail::StripGrid grid = detail::StripGrid::anchored(30, 2, 1.37, 5e5, 0.25);
  const double w = detail::StripGrid::kWidth, end = grid.left(grid.count);
  uint64_t state = 3;
  const auto uniform = [&state] { return static_cast<double>(next_random(state) >> 11) / 9007199254740992.0; };
  std::vector<std::pair<double, double>> ranges = {
      {grid.center(3), grid.center(3)},          {grid.center(3) + 1e-9, grid.center(4) - 1e-9},
      {grid.center(3) - 1e-9, grid.center(3)},   {grid.center(3), grid.center(4)},
      {grid.left(0) - 5, grid.center(0)},        {grid.center(grid.count - 1), end + 5},
      {grid.left(0) - 5, grid.left(0)},          {end, end + 5},
      {-1e300, grid.center(2)},                  {grid.center(grid.count - 3), 1e300},
      {1e300, 1e300},                            {-1e300, -1e300},
      {-1e300, 1e300},                           {grid.center(5) + 0.1, grid.center(5) - 0.1}};
  for (int i = 0; i < 4000; ++i) {
    const double low = grid.left(0) - 2 + (grid.count * w + 4) * uniform();
    ranges.push_back({low, low + (i % 4 == 0 ? 0 : 3 * w * uniform())});
  }
  for (const auto& [low, high] : ranges) {
    long first = 0, last = -1;
    detail::centres_within(grid, low, high, first, last);
    long expected_first = grid.count, expected_last = -1;
    for (int j = 0; j < grid.count; ++j) {
      if (!(grid.center(j) >= low && grid.center(j) <= high)) continue;
      expected_first = std::min<long>(expected_first, j);
      expected_last = j;
    }
    if (expected_last < 0) {
      EXPECT_LT(last, first) << low << " .. " << high;
    } else {
      EXPECT_EQ(first, expected_first) << low << " .. " << high;
      EXPECT_EQ(last, expected_last) << low << " .. " << high;
    }
  }
}

TEST(SegmentStroker, SamplesTheStrokeAtStripCentresExactlyInY) {
  const detail::StripGrid grid = detail::StripGrid::anchored(40, 1, 0, 0, 0);
  detail::StripSpans spans;
  spans.reset(grid.count);
  detail::StrokeStyle style;
  style.half_width = 1.5;
  detail::SegmentStroker stroker(grid, spans, style);
  const detail::Heading in = stroker.segment(10, 20, 30, 20);
  const detail::Heading out = stroker.segment(30, 20, 30.01, 40);  // a turn down: a miter at (30, 20) once joined
  stroker.join(30, 20, in, out, detail::SegmentStroker::JoinPart::whole);
  for (int j = 0; j < grid.count; ++j) {
    const double x = grid.center(j);
    if (x > 10.2 && x < 28) {
      EXPECT_FLOAT_EQ(spans.top(j), 18.5) << x;
      EXPECT_FLOAT_EQ(spans.bottom(j), 21.5) << x;
    }
    if (x > 30.2 && x < 31.3) {
      EXPECT_NEAR(spans.top(j), 18.5, 0.02) << "the miter reaches the corner at " << x;
    }
    if (x < 9.9 || x > 31.6) {
      EXPECT_TRUE(spans.empty(j)) << x;
    }
  }
}

namespace {

// Strokes the polyline through (xs, ys) as the pen strokes a sparse run: each segment,
// then its join of the given part with the last segment of some length.
void stroke_run(detail::SegmentStroker& stroker, const std::vector<double>& xs, const std::vector<double>& ys,
                detail::SegmentStroker::JoinPart part) {
  detail::Heading last;
  for (std::size_t i = 1; i < xs.size(); ++i) {
    if (xs[i] == xs[i - 1] && ys[i] == ys[i - 1]) continue;
    const detail::Heading heading = stroker.segment(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    if (last.valid) stroker.join(xs[i - 1], ys[i - 1], last, heading, part);
    last = heading;
  }
}

}  // namespace

TEST(SegmentStroker, AJoinBetweenTwoRectanglesAddsNoMoreThanItsOuterEdges) {
  // The rest of a join lies between the rectangles' ends and its outer edges: every
  // strip's hull spans it already. Zig-zags of sharp and blunt turns, random walks and
  // walks that double back, under every join, miter limits that cut some and widths
  // from a hair to many strips.
  struct Style {
    cairo_line_join_t join;
    double miter_limit;
  };
  const Style styles[] = {{CAIRO_LINE_JOIN_MITER, 10}, {CAIRO_LINE_JOIN_MITER, 1.5}, {CAIRO_LINE_JOIN_MITER, 1},
                          {CAIRO_LINE_JOIN_BEVEL, 10}, {CAIRO_LINE_JOIN_ROUND, 10}};
  const double half_widths[] = {0.5, 0.1, 1.3, 6};
  uint64_t state = 11;
  const auto uniform = [&state] { return static_cast<double>(next_random(state) >> 11) / 9007199254740992.0; };
  int widened_by_joins = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const detail::StripGrid grid = detail::StripGrid::anchored(60, 8, 3 * uniform(), 1000 * uniform(), 0.5);
    std::vector<double> xs{5 + 5 * uniform()}, ys{30};
    for (int i = 0; i < 24; ++i) {
      const double u = uniform(), v = uniform();
      switch (trial % 3) {
        case 0: xs.push_back(xs.back() + 0.45 + 1.5 * u); ys.push_back(30 + (i % 2 ? 1 : -1) * 20 * v); break;
        case 1: xs.push_back(xs.back() + 6 * (u - 0.3)); ys.push_back(ys.back() + 16 * (v - 0.5)); break;
        default: {  // steps on a half-pixel grid, on along the last one or back along it
          const std::size_t n = xs.size();
          const double on = n < 2 ? 0 : i % 4 == 0 ? 1 : i % 4 == 2 ? -1 : 0;
          if (on != 0) {
            xs.push_back(xs[n - 1] + on * (xs[n - 1] - xs[n - 2]));
            ys.push_back(ys[n - 1] + on * (ys[n - 1] - ys[n - 2]));
          } else {
            xs.push_back(xs.back() + std::round(4 * u) / 2);
            ys.push_back(ys.back() + std::round(8 * (v - 0.5)) / 2);
          }
        }
      }
    }
    detail::StrokeStyle style;
    style.join = styles[trial % 5].join;
    style.miter_limit = styles[trial % 5].miter_limit;
    style.half_width = half_widths[(trial / 5) % 4];
    detail::StripSpans whole, outer, none;
    for (detail::StripSpans* spans : {&whole, &outer, &none}) spans->reset(grid.count);
    detail::SegmentStroker by_shape(grid, whole, style), by_edges(grid, outer, style);
    stroke_run(by_shape, xs, ys, detail::SegmentStroker::JoinPart::whole);
    stroke_run(by_edges, xs, ys, detail::SegmentStroker::JoinPart::outer_edges);
    detail::SegmentStroker rectangles_only(grid, none, style);
    for (std::size_t i = 1; i < xs.size(); ++i) rectangles_only.segment(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    for (int j = 0; j < grid.count; ++j) {
      ASSERT_EQ(whole.empty(j), outer.empty(j)) << "trial " << trial << ", strip " << j;
      if (whole.empty(j)) continue;
      EXPECT_NEAR(outer.top(j), whole.top(j), 1e-4) << "trial " << trial << ", strip " << j;
      EXPECT_NEAR(outer.bottom(j), whole.bottom(j), 1e-4) << "trial " << trial << ", strip " << j;
      widened_by_joins += none.empty(j) || whole.top(j) < none.top(j) - 1e-3 || whole.bottom(j) > none.bottom(j) + 1e-3;
    }
  }
  EXPECT_GT(widened_by_joins, 10000) << "the joins reach beyond the rectangles";
}

TEST(CoverageMask, RowsTakeTheShareOfTheProfileThatCoversThem) {
  Canvas canvas(8, 8);
  const auto target = detail::raster_target(canvas.ctx->cobj());
  ASSERT_TRUE(target);
  const detail::StripGrid grid = detail::StripGrid::anchored(8, 1, 0, 0, 0);
  detail::CoverageMask mask;
  mask.reset(*target);
  mask.fill(grid, [&](int j, detail::StripProfile* out, double&, double&) {
    const double x = grid.center(j);
    if (x < 2 || x > 4) return 0;
    out[0] = detail::StripProfile::box(1.5, 3.25);
    return 1;
  });
  canvas.ctx->set_source_rgba(0, 0, 0, 1);
  mask.paint(canvas.ctx->cobj());
  const std::vector<int> column_2 = {canvas.at(2, 0).alpha, canvas.at(2, 1).alpha, canvas.at(2, 2).alpha,
                                     canvas.at(2, 3).alpha, canvas.at(2, 4).alpha};
  EXPECT_EQ(column_2, (std::vector<int>{0, 128, 255, 64, 0}));
  EXPECT_EQ(canvas.at(1, 2).alpha, 0);
  EXPECT_EQ(canvas.at(4, 2).alpha, 0);
}

TEST(CoverageMask, FlatPartsCoverEveryRowToTheirEndAndAFrameClearsTheLast) {
  // Taller than a few words of rows, on one mask frame after frame: the first reaches
  // past the bottom as a fill to a baseline below the mask does, the next ends higher.
  struct Frame {
    detail::StripProfile profile;
    int full_from, full_to;  // rows wholly covered
  };
  const Frame frames[] = {
      {{10.5f, 20.5f, 202, 202, 1}, 21, 200},
      {{10.5f, 20.5f, 150.25f, 150.25f, 1}, 21, 150},
      {detail::StripProfile::box(-5, 120), 0, 120},
      {{70.5f, 70.5f, 130, 190, 1}, 71, 130},
  };
  detail::CoverageMask mask;
  for (const Frame& frame : frames) {
    Canvas canvas(8, 200);
    paint_in_columns_2_and_3(mask, canvas, {frame.profile});
    for (int y = 0; y < 200; ++y) {
      const int alpha = canvas.at(2, y).alpha;
      if (y >= frame.full_from && y < frame.full_to) {
        EXPECT_EQ(alpha, 255) << "row " << y << " of the frame from " << frame.profile.a;
      } else if (y < frame.profile.a - 1 || y > frame.profile.d + 1) {
        EXPECT_EQ(alpha, 0) << "row " << y << " of the frame from " << frame.profile.a;
      }
    }
  }
}

TEST(CoverageMask, TallColumnsOfMixedRunsCoverEachRowByTheirShare) {
  // Wider than one tile of columns, frame after frame on one mask: beside one another,
  // columns of nothing, of one run to near the bottom, of two or three runs at different
  // levels and of a short box; then, to the right edge, columns of one level whose runs
  // mostly overlap.
  constexpr int kWidth = 40, kHeight = 200;
  struct Box {
    float top, bottom, value;
  };
  const auto boxes = [](int column, int frame) {
    const float shift = 7.0f * frame;
    if (column >= 32) return std::vector<Box>{{40.0f + column % 3 + shift, 170.5f - column % 2, 1}};
    switch ((column + frame) % 5) {
      case 1: return std::vector<Box>{{10.0f + column + shift, 190, 1}};
      case 2: return std::vector<Box>{{30 + shift, 100, 0.5f}, {100, 180 + shift / 2, 1}};
      case 3: return std::vector<Box>{{5.5f, 195.5f - shift, 0.25f}, {50, 60.5f, 0.5f}};
      case 4: return std::vector<Box>{{20 + shift, 60.25f, 1}};
      default: return std::vector<Box>{};
    }
  };
  detail::CoverageMask mask;
  for (int frame = 0; frame < 3; ++frame) {
    Canvas canvas(kWidth, kHeight);
    const auto target = detail::raster_target(canvas.ctx->cobj());
    ASSERT_TRUE(target);
    fill_by_column(mask, *target, [&](int x, detail::StripProfile* out) {
      const std::vector<Box> column = boxes(x, frame);
      for (std::size_t i = 0; i < column.size(); ++i) {
        out[i] = detail::StripProfile::box(column[i].top, column[i].bottom, column[i].value);
      }
      return static_cast<int>(column.size());
    });
    canvas.ctx->set_source_rgba(0, 0, 0, 1);
    mask.paint(canvas.ctx->cobj());
    for (int x = 0; x < kWidth; ++x) {
      for (int y = 0; y < kHeight; ++y) {
        double coverage = 0;
        for (const Box& box : boxes(x, frame)) {
          coverage += box.value * std::max(0.0, std::min<double>(y + 1, box.bottom) - std::max<double>(y, box.top));
        }
        const int expected = static_cast<int>(std::lround(std::min(coverage, 1.0) * 255));
        EXPECT_NEAR(canvas.at(x, y).alpha, expected, 1) << "column " << x << " row " << y << " frame " << frame;
      }
    }
  }
}

TEST(CoverageMask, SlopedPartsCoverEachRowByTheIntegralOverIt) {
  // Profiles of a fill or of bars, one frame after another on one mask: rising or
  // falling over many rows, with and without a flat part, corners on whole rows and
  // within one row, reaching past either edge, and two profiles in one column.
  constexpr int kHeight = 150;
  struct Frame {
    const char* name;
    std::vector<detail::StripProfile> profiles;
  };
  const Frame frames[] = {
      {"a long rise to a baseline", {{10.3f, 90.7f, 140, 140, 1}}},
      {"a rise then a fall", {{5.5f, 40.25f, 60, 130.75f, 0.8f}}},
      {"corners on whole rows", {{20, 50, 80, 110, 1}}},
      {"a rise within one row", {{30.2f, 30.9f, 120.5f, 120.5f, 1}}},
      {"beyond both edges", {{-40, 30.5f, 100, 200, 1}}},
      {"a band across the baseline", {{15.5f, 70.25f, 70.25f, 70.25f, 0.6f}, {70.25f, 70.25f, 70.25f, 121.5f, 0.4f}}},
      {"a short column", {{40.5f, 52.25f, 52.25f, 60, 1}}},
      {"a few rows of rise and of fall, sharing a row", {{10.5f, 14.25f, 14.75f, 18.5f, 1}}},
      {"a few rows of rise to a whole row", {{3.25f, 9, 9, 60.5f, 0.9f}}},
      {"corners in a row beside one another", {{20.1f, 20.6f, 21.8f, 25.5f, 0.7f}}},
      {"a few rows of rise past the top", {{-3.5f, 2.75f, 40, 40, 1}}},
      {"a few rows of fall past the bottom", {{100, 100, 146.5f, 152.25f, 1}}},
      {"a few rows of rise, a long fall", {{10.5f, 13.5f, 50, 90.5f, 1}}},
      {"short slopes of two profiles in one row", {{60.5f, 63.25f, 70.5f, 70.5f, 0.5f}, {62.75f, 66.5f, 70.5f, 70.5f, 0.5f}}},
  };
  detail::CoverageMask mask;
  for (const Frame& frame : frames) {
    Canvas canvas(8, kHeight);
    paint_in_columns_2_and_3(mask, canvas, frame.profiles);
    for (int y = 0; y < kHeight; ++y) {
      double coverage = 0;
      for (const detail::StripProfile& p : frame.profiles) coverage += p.integral_to(y + 1.0) - p.integral_to(y);
      const int expected = static_cast<int>(std::lround(std::clamp(coverage, 0.0, 1.0) * 255));
      EXPECT_NEAR(canvas.at(2, y).alpha, expected, 1) << frame.name << ", row " << y;
      EXPECT_EQ(canvas.at(1, y).alpha, 0) << frame.name << ", row " << y;
    }
  }
}

TEST(CoverageMask, ARunBlendedIntoTheImageGivesThePixelsOfTheMask) {
  // A mask filled frame after frame and painted within one rectangle, where its long runs
  // of one coverage go straight into the image, or within two, where everything goes
  // through the mask, against a new mask painted within two: over several tiles, on a
  // background of many colours, with columns of no run among columns of runs, runs of
  // full and of partial coverage moving from frame to frame, and a mask painted twice.
  constexpr int kWidth = 80, kHeight = 120, kGap = 40;  // the column between the two rectangles
  struct Paint {
    bool within_one_rectangle;
    double red, green, blue, alpha;
  };
  struct Frame {
    int shift;
    std::vector<Paint> paints;
  };
  const Frame frames[] = {
      {0, {{true, 0.9, 0.3, 0.1, 0.1}}},
      {9, {{true, 0.2, 0.8, 0.4, 0.35}}},
      {3, {{false, 0.5, 0.5, 1.0, 0.6}}},
      {17, {{true, 1.0, 1.0, 1.0, 1.0}}},
      {2, {{true, 0.1, 0.6, 0.9, 0.25}}},
      {2, {{true, 0.1, 0.6, 0.9, 0.25}}},
      {5, {{false, 0.7, 0.2, 0.5, 0.5}, {true, 0.3, 0.9, 0.1, 0.3}}},
      {6, {{true, 0.7, 0.2, 0.5, 0.5}, {true, 0.3, 0.9, 0.1, 0.3}}},
  };
  const auto profiles = [](int column, int shift, detail::StripProfile* out) {
    if (column == kGap || (column + shift) % 11 == 4) return 0;  // columns of nothing
    const float top = 10.0f + (column * 7 + shift * 5) % 40 + 0.3f * (column % 3);
    switch ((column + shift) % 4) {
      case 0: out[0] = detail::StripProfile::box(top, 118.5f); return 1;
      case 1: out[0] = {top, top + 12.5f, 150, 150, 0.75f}; return 1;
      case 2: out[0] = detail::StripProfile::box(top, top + 8, 0.5f); return 1;  // too short for a run
      default:
        out[0] = detail::StripProfile::box(top, top + 30, 0.4f);
        out[1] = detail::StripProfile::box(top + 30, 100.25f);
        return 2;
    }
  };
  const auto paint_background = [](Canvas& canvas) {
    for (int band = 0; band < 8; ++band) {
      canvas.ctx->set_source_rgba(band / 7.0, 1 - band / 7.0, 0.5, 0.2 + 0.1 * band);
      canvas.ctx->rectangle(band * 10, 0, 10, kHeight);
      canvas.ctx->fill();
    }
  };
  const auto clip = [](Canvas& canvas, bool within_one_rectangle) {
    canvas.ctx->reset_clip();
    if (within_one_rectangle) {
      canvas.ctx->rectangle(0, 0, kWidth, kHeight);
    } else {
      canvas.ctx->rectangle(0, 0, kGap, kHeight);
      canvas.ctx->rectangle(kGap + 1, 0, kWidth - kGap - 1, kHeight);
    }
    canvas.ctx->clip();
  };
  const auto draw = [&](detail::CoverageMask& mask, Canvas& canvas, const Frame& frame, bool as_asked) {
    paint_background(canvas);
    clip(canvas, as_asked && frame.paints[0].within_one_rectangle);
    const auto target = detail::raster_target(canvas.ctx->cobj());
    ASSERT_TRUE(target);
    fill_by_column(mask, *target, [&](int column, detail::StripProfile* out) { return profiles(column, frame.shift, out); });
    for (const Paint& paint : frame.paints) {
      clip(canvas, as_asked && paint.within_one_rectangle);
      canvas.ctx->set_source_rgba(paint.red, paint.green, paint.blue, paint.alpha);
      mask.paint(canvas.ctx->cobj());
    }
    canvas.surface->flush();
  };
  detail::CoverageMask kept;
  for (const Frame& frame : frames) {
    Canvas painted(kWidth, kHeight), expected(kWidth, kHeight);
    draw(kept, painted, frame, true);
    detail::CoverageMask fresh;
    draw(fresh, expected, frame, false);
    for (int y = 0; y < kHeight; ++y) {
      const auto* a = reinterpret_cast<const uint32_t*>(painted.surface->get_data() + y * painted.surface->get_stride());
      const auto* b = reinterpret_cast<const uint32_t*>(expected.surface->get_data() + y * expected.surface->get_stride());
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(a[x], b[x]) << "pixel " << x << ", " << y << " of the frame shifted by " << frame.shift;
      }
    }
  }
}

TEST(CoverageMask, SpansPaintThePixelsOfTheBoxesOfTheirStrips) {
  // A line's spans, each a strip's box, written by their own writer and blended straight
  // into the image within one rectangle, against the same boxes through the profiles'
  // writer and pixman within two: frame after frame on kept masks, in sizes of one to a
  // few tiles, on a background of many colours, in opaque and translucent colours, with
  // spans reaching past either edge, ending on whole rows or within a hair of them,
  // within one row, steps of a staircase and strips of nothing. The same spans painted
  // as they are summed, on a mask kept through frames that take either way (straight
  // within one rectangle, through the mask within two), give the same pixels.
  struct Shape {
    const char* name;
    float (*top)(double u, double v, int height);
    float (*bottom)(float top, double u, double v, int height);
  };
  const Shape shapes[] = {
      {"scattered", [](double u, double, int h) { return static_cast<float>(1.4 * h * u - 0.2 * h); },
       [](float top, double, double v, int) { return static_cast<float>(top + 40 * v); }},
      {"on quarter rows", [](double u, double, int h) { return static_cast<float>(std::round(4 * h * u) / 4 - 2); },
       [](float top, double, double v, int) { return static_cast<float>(top + std::round(16 * v) / 4); }},
      {"from just above the top to the bottom or a whole row",
       [](double u, double v, int) { return static_cast<float>(v < 0.3 ? -1e-30 * u : -3 * u); },
       [](float, double u, double v, int h) { return static_cast<float>(v < 0.5 ? h + 5 * u - 2 : std::floor(h * u)); }},
      {"within a row", [](double u, double, int h) { return static_cast<float>(std::floor(h * u) + 0.5); },
       [](float top, double, double v, int) { return static_cast<float>(top + std::floor(4 * v) * 0.125 + 1e-6); }},
  };
  const struct {
    double red, green, blue, alpha;
  } colours[] = {{0.1, 0.5, 0.9, 1}, {0.9, 0.2, 0.3, 0.35}, {1, 1, 1, 0.8}};
  uint64_t state = 5;
  const auto uniform = [&state] { return static_cast<double>(next_random(state) >> 11) / 9007199254740992.0; };
  const int sizes[][2] = {{1, 1}, {7, 90}, {40, 130}, {101, 61}};
  for (const auto& size : sizes) {
    const int width = size[0], height = size[1], gap = width / 2;
    detail::CoverageMask spans_mask, boxes_mask, streamed_mask;
    for (int frame = 0; frame < 12; ++frame) {
      const Shape& shape = shapes[frame % std::size(shapes)];
      const auto& colour = colours[frame % std::size(colours)];
      const detail::StripGrid grid = detail::StripGrid::anchored(width, 2, 3 * uniform(), 1e4 * uniform(), uniform());
      std::vector<float> tops(grid.count), bottoms(grid.count);
      for (int j = 0; j < grid.count; ++j) {
        const double u = uniform(), v = uniform();
        tops[j] = shape.top(u, v, height);
        bottoms[j] = shape.bottom(tops[j], uniform(), v, height);
        if (uniform() < 0.1) std::swap(tops[j], bottoms[j]);  // nothing
      }
      Canvas direct(width, height), through_pixman(width, height), streamed(width, height);
      const bool stream_through_mask = frame % 3 == 2 && width > 2;
      for (Canvas* canvas : {&direct, &through_pixman, &streamed}) {
        for (int band = 0; band < 8; ++band) {
          canvas->ctx->set_source_rgba(band / 7.0, 1 - band / 7.0, 0.5, 0.1 * band);
          canvas->ctx->rectangle(0, band * height / 8.0, width, height / 8.0 + 1);
          canvas->ctx->fill();
        }
      }
      for (Canvas* canvas : {&through_pixman, &streamed}) {
        if (width <= 2 || (canvas == &streamed && !stream_through_mask)) continue;
        canvas->ctx->rectangle(0, 0, gap, height);
        canvas->ctx->rectangle(gap + 1, 0, width - gap - 1, height);
        canvas->ctx->clip();
      }
      const auto target = detail::raster_target(direct.ctx->cobj());
      ASSERT_TRUE(target);
      const auto span = [&](int j, float& top, float& bottom) {
        top = tops[j];
        bottom = bottoms[j];
        return top < bottom;
      };
      spans_mask.reset(*target);
      spans_mask.fill_spans(grid, span);
      boxes_mask.reset(*target);
      boxes_mask.fill(grid, [&](int j, detail::StripProfile* out, double&, double&) {
        if (!(tops[j] < bottoms[j])) return 0;
        out[0] = detail::StripProfile::box(tops[j], bottoms[j]);
        return 1;
      });
      ASSERT_EQ(spans_mask.empty(), boxes_mask.empty()) << shape.name;
      for (Canvas* canvas : {&direct, &through_pixman, &streamed}) {
        canvas->ctx->set_source_rgba(colour.red, colour.green, colour.blue, colour.alpha);
      }
      spans_mask.paint(direct.ctx->cobj());
      boxes_mask.paint(through_pixman.ctx->cobj());
      streamed_mask.reset(*target);
      streamed_mask.paint_spans(streamed.ctx->cobj(), grid, span);
      for (Canvas* canvas : {&direct, &through_pixman, &streamed}) canvas->surface->flush();
      const auto row = [](const Canvas& canvas, int y) {
        return reinterpret_cast<const uint32_t*>(canvas.surface->get_data() + y * canvas.surface->get_stride());
      };
      for (int y = 0; y < height; ++y) {
        const uint32_t *a = row(direct, y), *b = row(through_pixman, y), *c = row(streamed, y);
        for (int x = 0; x < width; ++x) {
          if (x != gap || width <= 2) {
            ASSERT_EQ(a[x], b[x]) << shape.name << ": pixel " << x << ", " << y << " of " << width << " x "
                                  << height << ", frame " << frame;
          }
          if (x != gap || !stream_through_mask) {
            ASSERT_EQ(a[x], c[x]) << shape.name << ": pixel " << x << ", " << y << " of " << width << " x "
                                  << height << " painted as summed, frame " << frame;
          }
        }
      }
    }
  }
}

TEST(CoverageMask, PaintsNothingOutsideAClipOfOneRectangleSmallerThanTheMask) {
  // Clips of one rectangle that leave part of the mask out: one whose other part lies
  // beyond the surface, which widens the clip's extents but not its rectangles, and one
  // off the pixel grid, whose edge pixels are painted in part.
  struct Clip {
    const char* name;
    std::vector<cairo_rectangle_t> rectangles;
    int outside_from;  // the first column left as it was
    bool edge_in_part;   // whether the column before it is painted in part
  };
  const Clip clips[] = {
      {"a rectangle beside one beyond the surface", {{0, 0, 10, 20}, {20, 0, 5, 20}}, 10, false},
      {"a rectangle off the pixel grid", {{0, 0, 10.5, 20}}, 11, true},
  };
  for (const Clip& clip : clips) {
    Canvas canvas(20, 20);
    for (const cairo_rectangle_t& r : clip.rectangles) canvas.ctx->rectangle(r.x, r.y, r.width, r.height);
    canvas.ctx->clip();
    const auto target = detail::raster_target(canvas.ctx->cobj());
    ASSERT_TRUE(target);
    const detail::StripGrid grid = detail::StripGrid::anchored(target->width, 1, 0, 0, 0);
    detail::CoverageMask mask;
    mask.reset(*target);
    mask.fill_spans(grid, [](int, float& top, float& bottom) {
      top = 2;
      bottom = 18;
      return true;
    });
    canvas.ctx->set_source_rgba(0, 0, 0, 1);
    mask.paint(canvas.ctx->cobj());
    EXPECT_EQ(canvas.at(5, 10).alpha, 255) << clip.name;
    const int edge = canvas.at(clip.outside_from - 1, 10).alpha;
    if (clip.edge_in_part) {
      EXPECT_TRUE(edge > 0 && edge < 255) << clip.name << ": " << edge;
    } else {
      EXPECT_EQ(edge, 255) << clip.name;
    }
    for (int x = clip.outside_from; x < 20; ++x) EXPECT_EQ(canvas.at(x, 10).alpha, 0) << clip.name << ", column " << x;
  }
}

TEST(RasterTarget, MasksOnlyWhereTheyPaintWhatPathsPaint) {
  Canvas canvas(400, 300);
  cairo_t* cr = canvas.ctx->cobj();
  canvas.ctx->save();
  canvas.ctx->rectangle(20, 20, 360, 260);
  canvas.ctx->clip();
  const auto plain = detail::raster_target(cr);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->width, 360);
  EXPECT_EQ(plain->height, 260);
  EXPECT_EQ(plain->mask_x(20), 0);
  canvas.ctx->restore();

  canvas.ctx->save();
  canvas.ctx->translate(0.5, 0);
  canvas.ctx->scale(2, 2);
  const auto scaled = detail::raster_target(cr);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->scale, 2);
  EXPECT_EQ(scaled->width, 400) << "the whole canvas, unclipped";
  EXPECT_DOUBLE_EQ(scaled->mask_x(20), 40.5);
  canvas.ctx->rotate(0.1);
  EXPECT_FALSE(detail::raster_target(cr)) << "rotated";
  canvas.ctx->restore();

  canvas.ctx->save();
  canvas.ctx->set_dash(std::vector<double>{4, 2}, 0);
  EXPECT_FALSE(detail::raster_target(cr)) << "dashed";
  canvas.ctx->restore();
  {
    const detail::ExactPathsRequest exact(cr, true);
    EXPECT_FALSE(detail::raster_target(cr)) << "exact paths asked for";
  }
  canvas.ctx->save();
  canvas.ctx->rectangle(0, 0, 10, 10);
  canvas.ctx->clip();
  canvas.ctx->rectangle(50, 50, 10, 10);
  canvas.ctx->clip();
  const auto clipped = detail::raster_target(cr);
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->width, 0) << "the clip leaves nothing to paint";
  canvas.ctx->restore();

  const cairo_rectangle_t extents{0, 0, 400, 300};
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  cairo_t* recorder = cairo_create(recording);
  EXPECT_FALSE(detail::raster_target(recorder)) << "a recording surface";
  cairo_destroy(recorder);
  cairo_surface_destroy(recording);
}

TEST(LineMasks, DroppingTheOldestValuesLeavesTheRestOfTheLineAsItWas) {
  // The strips follow time, not the first value in view: a buffer that has let go of
  // its oldest values samples the others as before.
  const double newest = pinned_newest_timestamp();
  auto config = slow_layout(kXMax);
  const int count = 360 * 100;
  const std::vector<int> kept = {count, count - 5037};
  std::vector<Canvas> pictures;
  for (const int keep : kept) {
    auto renderer = Line::create(noisy(newest, 100, count, keep));
    Canvas fast(400, 300), exact(400, 300);
    draw_both_ways(fast, exact, newest, 0.3, [&](const Cairo::RefPtr<Cairo::Context>& ctx) {
      renderer->draw(ctx, config);
    });
    pictures.push_back(fast);
  }
  int differing = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 100; x < 400; ++x) differing += std::abs(pictures[0].at(x, y).alpha - pictures[1].at(x, y).alpha) > 1;
  }
  EXPECT_EQ(differing, 0);
}

TEST(LineMasks, AFrameOfOtherValuesShowsNothingOfTheLineBefore) {
  // The renderer keeps its strips from frame to frame: those a dense line filled must be
  // empty again for the next line, far above it.
  const double newest = pinned_newest_timestamp();
  auto config = slow_layout(kXMax);
  auto values = noisy(newest, 100, 360 * 100, 360 * 100);
  auto renderer = Line::create(values);
  const auto draw = [&](const Glib::RefPtr<Line>& line, Canvas& fast) {
    Canvas exact(400, 300);
    draw_both_ways(fast, exact, newest, 0.3, [&](const Cairo::RefPtr<Cairo::Context>& ctx) { line->draw(ctx, config); });
  };
  Canvas before(400, 300);
  draw(renderer, before);
  const Glib::RefPtr<Values> others = noisy(newest, 100, 360 * 100, 360 * 100);
  values->clear();
  for (const TimestampedValue& value : *others.operator->()) values->add({value.timestamp, value.value + 40});
  Canvas after(400, 300), afresh(400, 300);
  draw(renderer, after);
  draw(Line::create(values), afresh);
  int differing = 0, inked = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      differing += after.at(x, y).alpha != afresh.at(x, y).alpha;
      inked += after.at(x, y).alpha > 0;
    }
  }
  EXPECT_GT(inked, 0);
  EXPECT_EQ(differing, 0);
}

TEST(LineMasks, ALineOfNoWidthPaintsNothingAsCairosStrokeDoes) {
  const double newest = pinned_newest_timestamp();
  auto config = slow_layout(kXMax);
  for (const int per_column : {1, 100}) {  // sparse segments, then dense strips with turns
    auto renderer = Line::create(noisy(newest, per_column, 360 * per_column, 360 * per_column));
    renderer->get_line()->set_width(0);
    Canvas fast(400, 300), exact(400, 300);
    draw_both_ways(fast, exact, newest, 0.3, [&](const Cairo::RefPtr<Cairo::Context>& ctx) {
      renderer->draw(ctx, config);
    });
    int inked = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 400; ++x) inked += (fast.at(x, y).alpha > 0) + (exact.at(x, y).alpha > 0);
    }
    EXPECT_EQ(inked, 0) << per_column << " a column";
  }
}

TEST(LineMasks, TheMasksAndStripsAreKeptWhileTheSizeStays) {
  const double newest = pinned_newest_timestamp();
  // A line, and lines with the area under them, whose line and fill are painted at once.
  using Make = Glib::RefPtr<SerieRenderer> (*)(const Glib::RefPtr<Values>&);
  const std::pair<const char*, Make> renderers[] = {
      {"line", [](const Glib::RefPtr<Values>& v) -> Glib::RefPtr<SerieRenderer> { return Line::create(v); }},
      {"filled line", [](const Glib::RefPtr<Values>& v) -> Glib::RefPtr<SerieRenderer> { return LineArea::create(v); }},
      {"smoothed area",
       [](const Glib::RefPtr<Values>& v) -> Glib::RefPtr<SerieRenderer> { return SmoothLineArea::create(v); }},
  };
  for (const auto& [name, make] : renderers) {
    // Allocations of a frame on a 400 x 300 canvas after one on a canvas `before_width` wide.
    auto allocations_of = [&, make = make](int count, int before_width) {
      auto renderer = make(noisy(newest, std::max(1, count / 360), count, count));
      auto config = slow_layout(kXMax);
      Canvas before(before_width, 300);
      renderer->draw(before.ctx, config);
      Canvas canvas(400, 300);
      AllocationCounter counter;
      renderer->draw(canvas.ctx, config);
      return counter.count();
    };
    const int steady = allocations_of(10, 400);
    // From 131,072 values on, the strips ahead are read by the worker pool first.
    for (const int count : {100000, 300000}) {
      EXPECT_EQ(allocations_of(count, 400), steady) << name << ": nothing per value, at " << count;
    }
    EXPECT_GT(allocations_of(10, 200), steady) << name << ": a new size makes new masks and strips";
  }
}
