#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <ondrel/raster/centerline_envelope.hpp>
#include <ondrel/raster/envelope_stroke.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/raster/strip_spans.hpp>

using namespace Ondrel;

namespace {

struct Point {
  double x, y;
};

// The spans of the dense polyline through `points`, `half_width` to either side, on a
// grid of 160 strips (40 pixels and a pixel beyond either side).
detail::StripSpans stroked(const std::vector<Point>& points, double half_width, detail::StripGrid& grid) {
  grid = detail::StripGrid::anchored(40, 1, 0, 0, 0);
  detail::CenterlineEnvelope envelope;
  envelope.reset(grid);
  for (std::size_t i = 1; i < points.size(); ++i) {
    envelope.add_segment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
  detail::StripSpans spans;
  spans.reset(grid.count);
  detail::EnvelopeStroke stroke;
  stroke.widen(envelope, grid, half_width, spans);
  return spans;
}

// A line through (5, 20) at `slope`, a point every tenth of a pixel up to x = 35.
std::vector<Point> straight(double slope) {
  std::vector<Point> points;
  for (int i = 0; i <= 300; ++i) points.push_back({5 + i * 0.1, 20 + i * 0.1 * slope});
  return points;
}

}  // namespace

TEST(EnvelopeStroke, StrokesAStraightDenseLineAsWideAsCairo) {
  struct Case {
    double slope, half_width;
  };
  for (const Case c : {Case{0, 0.5}, Case{0.4, 0.5}, Case{-1, 0.5}, Case{3, 0.5}, Case{-40, 0.5}, Case{0, 3},
                       Case{1, 3}, Case{-12, 3}}) {
    SCOPED_TRACE(testing::Message() << "slope " << c.slope << ", half width " << c.half_width);
    detail::StripGrid grid;
    const detail::StripSpans spans = stroked(straight(c.slope), c.half_width, grid);
    // Across the line, half a width; up and down, that over the cosine of its angle.
    const double half_height = c.half_width * std::sqrt(1 + c.slope * c.slope);
    const double tolerance = 1e-4 * (20 + std::abs(c.slope) * 30);
    for (int j = 0; j < grid.count; ++j) {
      const double x = grid.center(j);
      if (x > 5 + c.half_width && x < 35 - c.half_width) {
        const double y = 20 + (x - 5) * c.slope;
        EXPECT_NEAR(spans.top(j), y - half_height, tolerance) << "at " << x;
        EXPECT_NEAR(spans.bottom(j), y + half_height, tolerance) << "at " << x;
      }
      if (x < 5 - c.half_width - 0.25 || x > 35 + c.half_width + 0.25) {
        EXPECT_TRUE(spans.empty(j)) << "at " << x;
      }
    }
  }
}

// A step of a dense line: its stroke reaches half a width to either side of the step, as
// that of the step's own segment does, and no further.
TEST(EnvelopeStroke, WidensTheStripsWithinHalfAWidthOfAStepByAllOfIt) {
  for (const double half_width : {0.5, 2.0}) {
    SCOPED_TRACE(testing::Message() << "half width " << half_width);
    std::vector<Point> points;
    for (int i = 0; i <= 150; ++i) points.push_back({5 + i * 0.1, 10});
    for (int i = 0; i <= 150; ++i) points.push_back({20.05 + i * 0.1, 30});
    detail::StripGrid grid;
    const detail::StripSpans spans = stroked(points, half_width, grid);
    for (int j = 0; j < grid.count; ++j) {
      const double x = grid.center(j), from_step = std::abs(x - 20.05);
      if (x < 6 || x > 34) continue;
      if (from_step < half_width - 0.25) {
        EXPECT_LE(spans.top(j), 10) << "at " << x;
        EXPECT_GE(spans.bottom(j), 30) << "at " << x;
      } else if (from_step > half_width + 0.25) {
        const double y = x < 20 ? 10 : 30;
        EXPECT_FLOAT_EQ(spans.top(j), y - half_width) << "at " << x;
        EXPECT_FLOAT_EQ(spans.bottom(j), y + half_width) << "at " << x;
      }
    }
  }
}

// All of a segment in one strip at one x, as values of one stamp draw it: the rectangle
// of an upright segment, half a width to either side.
TEST(EnvelopeStroke, StrokesAnUprightChordAsItsRectangle) {
  detail::StripGrid grid;
  const detail::StripSpans spans = stroked({{20.1, 30}, {20.1, 10}}, 0.5, grid);
  for (int j = 0; j < grid.count; ++j) {
    const double x = grid.center(j);
    if (std::abs(x - 20.1) <= 0.5) {
      EXPECT_FLOAT_EQ(spans.top(j), 10) << "at " << x;
      EXPECT_FLOAT_EQ(spans.bottom(j), 30) << "at " << x;
    } else {
      EXPECT_TRUE(spans.empty(j)) << "at " << x;
    }
  }
}
