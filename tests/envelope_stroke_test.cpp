#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <ondrel/raster/centerline_envelope.hpp>
#include <ondrel/raster/envelope_stroke.hpp>
#include <ondrel/raster/segment_stroker.hpp>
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
  detail::StrokeStyle style;
  style.half_width = half_width;
  stroke.widen(envelope, grid, style, spans);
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

// Where a line turns back, the ends of its segments and Cairo's join there reach beyond
// what the strips' chords hold: with the turn, the envelope reaches as far as the
// stroker's exact stroke of the two segments and their join, sampled at the same strips.
TEST(EnvelopeStroke, AtATurnReachesAsFarAsTheExactStroke) {
  struct Case {
    const char* name;
    cairo_line_join_t join;
    double miter_limit;
    double turn_y;  // where the line turns, its ends lying at y = 22
    bool mitred;    // the miter's tip lies well beyond what the chords reach
  };
  for (const Case c : {Case{"a mitred peak", CAIRO_LINE_JOIN_MITER, 10, 20, true},
                       Case{"a peak past the miter limit", CAIRO_LINE_JOIN_MITER, 2, 20, false},
                       Case{"a mitred trough", CAIRO_LINE_JOIN_MITER, 10, 24, true},
                       Case{"a bevelled trough", CAIRO_LINE_JOIN_BEVEL, 10, 24, false}}) {
    SCOPED_TRACE(c.name);
    const bool peak = c.turn_y < 22;
    const Point a{10, 22}, p{10.5, c.turn_y}, b{11, 22};
    detail::StrokeStyle style;
    style.half_width = 0.5;
    style.join = c.join;
    style.miter_limit = c.miter_limit;
    const detail::StripGrid grid = detail::StripGrid::anchored(40, 1, 0, 0, 0);
    const auto envelope_spans = [&](bool with_turn) {
      detail::CenterlineEnvelope envelope;
      envelope.reset(grid);
      envelope.add_segment(a.x, a.y, p.x, p.y);
      envelope.add_segment(p.x, p.y, b.x, b.y);
      if (with_turn) envelope.add_turn(a.x, a.y, p.x, p.y, b.x, b.y);
      detail::StripSpans spans;
      spans.reset(grid.count);
      detail::EnvelopeStroke().widen(envelope, grid, style, spans);
      return spans;
    };
    detail::StripSpans exact;
    exact.reset(grid.count);
    detail::SegmentStroker stroker(grid, exact, style);
    stroker.segment_after(stroker.segment(a.x, a.y, p.x, p.y), p.x, p.y, b.x, b.y);
    const detail::StripSpans with_turn = envelope_spans(true), without = envelope_spans(false);
    double shortfall = 0;  // of the envelope without the turn, the most
    for (int j = 0; j < grid.count; ++j) {
      if (std::abs(grid.center(j) - p.x) > 0.5) continue;
      const auto reach = [&](const detail::StripSpans& spans) -> double {
        return peak ? -spans.top(j) : spans.bottom(j);
      };
      EXPECT_NEAR(reach(with_turn), reach(exact), 1e-3) << "at " << grid.center(j);
      shortfall = std::max(shortfall, reach(exact) - reach(without));
    }
    if (c.mitred) {
      EXPECT_GT(shortfall, 0.5) << "the chords alone fall short of the miter's tip";
    }
  }
}
