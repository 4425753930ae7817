#include <cairomm/surface.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "fidelity.hpp"
#include "placed_values.hpp"
#include <ondrel/raster/centerline_envelope.hpp>
#include <ondrel/raster/coverage_mask.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/renderers/line_area.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr int kWidth = 48, kHeight = 120;  // more than one tile of columns

// A strip's span of an area: rows `top` .. `bottom` over `left` .. `right` of its width.
struct Span {
  double top, bottom, left, right;
};
// The span of the strip from `left` to `right` (x of its centre `x`), if it holds one.
using Spans = std::function<bool(double x, double left, double right, Span& span)>;

bool whole_width(double top, double bottom, double left, double right, Span& span) {
  span = {top, bottom, left, right};
  return true;
}

struct AreaCase {
  const char* name;
  Spans spans;
};

const std::vector<AreaCase>& area_cases() {
  static const std::vector<AreaCase> cases = {
      {"a flat edge, the base below the mask",
       [](double, double l, double r, Span& s) { return whole_width(30.4, 131, l, r, s); }},
      {"a gentle slope", [](double x, double l, double r, Span& s) { return whole_width(20 + 0.1 * x, 100.5, l, r, s); }},
      {"a steep slope over many rows a column",
       [](double x, double l, double r, Span& s) { return whole_width(2 + 2.3 * x, 118.25, l, r, s); }},
      {"a zig-zag from strip to strip",
       [](double x, double l, double r, Span& s) {
         const int strip = static_cast<int>(std::floor(x * 4));
         return whole_width(40.3 + (strip % 2 ? 25.5 : 0) + 0.1 * x, 110.75, l, r, s);
       }},
      {"past the top edge, down to a base within the mask",
       [](double x, double l, double r, Span& s) { return whole_width(-6 + 0.5 * x, 90.5, l, r, s); }},
      {"a base above the line, which lies below the mask in places",
       [](double x, double l, double r, Span& s) { return whole_width(30.25, 60 + 1.7 * x, l, r, s); }},
      {"a line crossing a base within the mask",
       [](double x, double l, double r, Span& s) {
         const double y = 60 + 20 * std::sin(x / 5), base = 60.5;
         return whole_width(std::min(y, base), std::max(y, base), l, r, s);
       }},
      {"short spans, too few whole rows for a run",
       [](double x, double l, double r, Span& s) { return whole_width(50.2 + 0.3 * x, 58.7 + 0.3 * x, l, r, s); }},
      {"rows on whole pixels",
       [](double x, double l, double r, Span& s) { return whole_width(std::floor(10 + x), 100, l, r, s); }},
      {"a line from mid-column to mid-column with a gap",
       [](double x, double l, double r, Span& s) {
         if (x < 3.6 || x > 44.3 || (x > 20 && x < 26.5)) return false;
         return whole_width(25 + 0.8 * x, 119.5, std::max(l, 3.6), std::min(r, 44.3), s);
       }},
      {"nothing", [](double, double, double, Span&) { return false; }},
      {"wholly below the mask", [](double, double l, double r, Span& s) { return whole_width(130, 140, l, r, s); }},
  };
  return cases;
}

// The grid of strips over `target` and the spans of `c` as CoverageMask::fill_area reads them.
detail::StripGrid grid_of(const detail::RasterTarget& target) {
  return detail::StripGrid::anchored(target.width, 1, 0, 0, 0);
}
auto area_spans(const detail::StripGrid& grid, const AreaCase& c) {
  return [&grid, &c](int j, float& top, float& bottom, double& left, double& right) {
    Span span{};
    if (!c.spans(grid.center(j), left, right, span)) return false;
    top = static_cast<float>(span.top);
    bottom = static_cast<float>(span.bottom);
    left = span.left;
    right = span.right;
    return true;
  };
}

// The exact coverage of pixel (x, y): each strip's span weighed by the share of the
// pixel's width it covers.
double exact_coverage(const detail::StripGrid& grid, const AreaCase& c, int x, int y) {
  double coverage = 0;
  for (int j = 0; j < grid.count; ++j) {
    Span span{};
    if (!c.spans(grid.center(j), grid.left(j), grid.left(j) + detail::StripGrid::kWidth, span)) continue;
    const double wide = std::min(x + 1.0, span.right) - std::max<double>(x, span.left);
    const double high = std::min(y + 1.0, static_cast<double>(static_cast<float>(span.bottom))) -
                        std::max<double>(y, static_cast<float>(span.top));
    if (wide > 0 && high > 0) coverage += wide * high;
  }
  return coverage;
}

// How a mask of an area reaches the image.
enum class Way { PAINTED_STRAIGHT, FILLED_THEN_PAINTED, FILLED_THEN_MASKED };

void paint_area(detail::CoverageMask& mask, Canvas& canvas, const AreaCase& c, Way way) {
  const auto target = detail::raster_target(canvas.ctx->cobj());
  ASSERT_TRUE(target);
  const detail::StripGrid grid = grid_of(*target);
  mask.reset(*target);
  // Translucent: what an earlier frame left under a run would show.
  canvas.ctx->set_source_rgba(0, 0, 0, 0.5);
  if (way == Way::PAINTED_STRAIGHT) {
    mask.paint_area(canvas.ctx->cobj(), grid, area_spans(grid, c));
    return;
  }
  mask.fill_area(grid, area_spans(grid, c));
  if (way == Way::FILLED_THEN_PAINTED) {
    mask.paint(canvas.ctx->cobj());
    return;
  }
  canvas.ctx->rectangle(0, 0, kWidth, kHeight);
  mask.paint_within_path(canvas.ctx->cobj());
}

}  // namespace

TEST(AreaFill, EachPixelTakesTheShareOfTheStripSpansThatCoverIt) {
  // Case after case on one mask, the ways of painting it in turn, in another order each
  // round: what a frame leaves must not show in the next, whichever way either was
  // painted. Last, bytes a fill leaves where the next frame, painted straight, has its
  // runs, then a fill with runs over them.
  const std::vector<AreaCase>& cases = area_cases();
  std::vector<std::pair<const AreaCase*, Way>> frames;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) frames.push_back({&cases[i], static_cast<Way>((i * (round + 1) + round) % 3)});
  }
  const std::pair<const char*, Way> last_frames[] = {
      {"short spans, too few whole rows for a run", Way::FILLED_THEN_PAINTED},
      {"a flat edge, the base below the mask", Way::PAINTED_STRAIGHT},
      {"a steep slope over many rows a column", Way::FILLED_THEN_PAINTED},
  };
  for (const auto& [name, way] : last_frames) {
    const auto named = std::find_if(cases.begin(), cases.end(), [&](const AreaCase& c) { return c.name == std::string(name); });
    ASSERT_NE(named, cases.end()) << name;
    frames.push_back({&*named, way});
  }
  detail::CoverageMask mask;
  for (const auto& [case_, way] : frames) {
      const AreaCase& c = *case_;
      Canvas canvas(kWidth, kHeight);
      paint_area(mask, canvas, c, way);
      const auto target = detail::raster_target(canvas.ctx->cobj());
      ASSERT_TRUE(target);
      const detail::StripGrid grid = grid_of(*target);
      int mismatches = 0;
      for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
          const double coverage = std::min(exact_coverage(grid, c, x, y), 1.0);
          const int expected = static_cast<int>(std::lround(coverage * 255 * 0.5));
          const int alpha = canvas.at(x, y).alpha;
          if (std::abs(alpha - expected) > 1 && mismatches++ < 5) {
            ADD_FAILURE() << c.name << ", way " << static_cast<int>(way) << ": pixel " << x << ", " << y << " is "
                          << alpha << " instead of " << expected;
          }
        }
      }
      EXPECT_EQ(mismatches, 0) << c.name;
  }
}

TEST(AreaFill, PaintedStraightGivesThePixelsOfTheMaskPaintedThroughCairo) {
  // On a background of many colours in a translucent colour, frame after frame on one
  // mask, against a new mask painted through a mask operation each time.
  const auto background = [](Canvas& canvas) {
    for (int band = 0; band < 6; ++band) {
      canvas.ctx->set_source_rgba(band / 5.0, 1 - band / 5.0, 0.5, 0.2 + 0.15 * band);
      canvas.ctx->rectangle(band * 8, 0, 8, kHeight);
      canvas.ctx->fill();
    }
  };
  detail::CoverageMask kept;
  for (const AreaCase& c : area_cases()) {
    Canvas straight(kWidth, kHeight), masked(kWidth, kHeight);
    for (Canvas* canvas : {&straight, &masked}) {
      background(*canvas);
      const auto target = detail::raster_target(canvas->ctx->cobj());
      ASSERT_TRUE(target);
      const detail::StripGrid grid = grid_of(*target);
      canvas->ctx->set_source_rgba(0.2, 0.6, 0.9, 0.35);
      if (canvas == &straight) {
        kept.reset(*target);
        kept.paint_area(canvas->ctx->cobj(), grid, area_spans(grid, c));
      } else {
        detail::CoverageMask fresh;
        fresh.reset(*target);
        fresh.fill_area(grid, area_spans(grid, c));
        canvas->ctx->rectangle(0, 0, kWidth, kHeight);
        fresh.paint_within_path(canvas->ctx->cobj());
      }
      canvas->surface->flush();
    }
    for (int y = 0; y < kHeight; ++y) {
      const auto* a = reinterpret_cast<const uint32_t*>(straight.surface->get_data() + y * straight.surface->get_stride());
      const auto* b = reinterpret_cast<const uint32_t*>(masked.surface->get_data() + y * masked.surface->get_stride());
      for (int x = 0; x < kWidth; ++x) ASSERT_EQ(a[x], b[x]) << c.name << ": pixel " << x << ", " << y;
    }
  }
}

TEST(AreaFill, AnOpaqueFillFollowsCairosFillOfTheArea) {
  // A line of no width and an opaque fill: the fill alone, against Cairo's fill of the
  // same area, which samples its edges to within some 16 levels. Where the edge is
  // gentle each strip's span is exact; where it is steep, a strip's coverage of a row is
  // off by at most the strip's share of the pixel (64 levels), a wider line's stroke
  // covering it. The area stays the same.
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;  // (x, value), at 2.5 pixels a unit
    int largest_difference;                         // of 255
  };
  const int kXMax = 220;
  const Case cases[] = {
      {"gentle slopes, a value every 20 pixels",
       {{20, 40}, {40, 44}, {60, 41}, {80, 47.5}, {100, 46}, {120, 52}, {140, 50}, {160, 57}, {180, 55}, {200, 61},
        {220, 60}},
       16},
      {"steep zig-zags, a value every 2 pixels", {}, 64 + 16},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<double, double>> points = c.points;
    if (points.empty()) {
      for (int x = 20; x <= kXMax; x += 2) points.push_back({x, 50 + ((x / 2) % 2 ? 12 : -10) + 0.05 * x});
    }
    auto values = Values::create(static_cast<int>(points.size()));
    const double newest = pinned_newest_timestamp();
    for (const auto& [x, value] : points) values->add({newest - (kXMax - x) * 1024 * 1000, value});
    auto renderer = LineArea::create(values);
    renderer->get_line()->set_width(0);
    renderer->set_area_alpha(1);
    auto config = slow_layout(kXMax);
    Canvas fast(kXMax + 20, 300), exact(kXMax + 20, 300);
    draw_both_ways(fast, exact, newest, 0.37, [&](const Cairo::RefPtr<Cairo::Context>& ctx) {
      ctx->rectangle(20, 20, kXMax - 20, 260);
      ctx->clip();
      renderer->draw(ctx, config);
    });
    double fast_ink = 0, exact_ink = 0;
    int largest = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < kXMax + 20; ++x) {
        const int a = fast.at(x, y).alpha, b = exact.at(x, y).alpha;
        largest = std::max(largest, std::abs(a - b));
        fast_ink += a;
        exact_ink += b;
      }
    }
    EXPECT_GT(exact_ink, 0) << c.name;
    EXPECT_LE(largest, c.largest_difference) << c.name;
    EXPECT_NEAR(fast_ink / exact_ink, 1, 0.002) << c.name;
  }
}

TEST(CenterlineEnvelope, ALineAcrossSeveralStripsHoldsWhatItHoldsTakenRightToLeft) {
  // Segments half a pixel to four pixels wide, as a sparse line's are, rising and falling,
  // some past the grid's edges: taken left to right they cross the strips as the same
  // segments taken right to left do, joint by joint.
  const detail::StripGrid grid = detail::StripGrid::anchored(40, 1, 0, 0, 0);
  detail::CenterlineEnvelope forward, backward;
  forward.reset(grid);
  backward.reset(grid);
  uint64_t state = 99;
  const auto uniform = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  double x = -2.3, y = 20;
  while (x < 42) {
    const double next_x = x + 0.5 + 3.5 * uniform(), next_y = 5 + 40 * uniform();
    forward.add_segment(x, y, next_x, next_y);
    backward.add_segment(next_x, next_y, x, y);
    x = next_x;
    y = next_y;
  }
  ASSERT_EQ(forward.begin(), backward.begin());
  ASSERT_EQ(forward.end(), backward.end());
  int held = 0;
  for (int j = 0; j < grid.count; ++j) {
    ASSERT_EQ(forward.empty(j), backward.empty(j)) << "strip " << j;
    if (forward.empty(j)) continue;
    ++held;
    const detail::CenterlineEnvelope::Strip& a = forward.strip(j);
    const detail::CenterlineEnvelope::Strip& b = backward.strip(j);
    const std::vector<float> got = {a.lowest, a.highest, a.first, a.last, a.left, a.right, a.lowest_x, a.highest_x};
    const std::vector<float> expected = {b.lowest, b.highest, b.first, b.last, b.left, b.right, b.lowest_x, b.highest_x};
    EXPECT_EQ(got, expected) << "strip " << j;
  }
  EXPECT_EQ(held, grid.count);
}
