/*
 * Draws smooth lines and filled areas, mostly on in-memory canvases, and checks the paths, the
 * pixels and the passages, the stretches where a curve runs inside a region's band. Path tests
 * call draw_smooth_line with placed points; picture tests build a renderer with styled(), call
 * draw and compare pixels with references that Cairo paints itself. Drawing a curve records its
 * passages in renderer->intersections, and the region drawing then reads that list, so the curve
 * has to come first. Several tests run once with exact paths and once with masks, chosen by an
 * ExactPathsRequest made on the context before drawing.
 */
#include <cairo-svg.h>
#include <gtest/gtest.h>

#include <glib.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "debug_outlines.hpp"
#include "canvas.hpp"
#include "ink.hpp"
#include "layouts.hpp"
#include "log_capture.hpp"
#include "path_dump.hpp"
#include "placed_values.hpp"
#include <ondrel/raster/exact_paths.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/smooth_line.hpp>
#include <ondrel/renderers/smooth_line_area.hpp>
#include "allocation_counter.hpp"
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The band 10 to 20 used throughout therefore lies between y = 255 and y = 230, and a larger value
// has a smaller y.
constexpr double kRatio = 2.5;  // fixed_layout's and slow_layout's: y = 280 - 2.5 * value

const Gdk::RGBA kRed = rgba(1, 0, 0, 1);
const Gdk::RGBA kBlue = rgba(0, 0, 1, 1);
const Gdk::RGBA kGreen = rgba(0, 1, 0, 1);

PathOp move(double x, double y) { return {PathOp::MOVE, {x, y}}; }
PathOp line(double x, double y) { return {PathOp::LINE, {x, y}}; }
PathOp curve(double x1, double y1, double x2, double y2, double x3, double y3) {
  return {PathOp::CURVE, {x1, y1, x2, y2, x3, y3}};
}
PathOp close() { return {PathOp::CLOSE, {}}; }

// Points placed at (x, y) exactly; their values do not matter.
Glib::RefPtr<Points> points_xy(const std::vector<std::pair<double, double>>& xy) {
  auto points = Points::create();
  for (const auto& [x, y] : xy) points->add({x, y, 0, {}});
  return points;
}

// Points of the given values at the given x, projected as on fixed_layout().
Glib::RefPtr<Points> points_of(const std::vector<std::pair<double, double>>& placed) {
  auto points = Points::create();
  for (const auto& [x, value] : placed) {
    // A value of 15 gives a height of 37.5 and y = 242.5. The check is on the product, so a huge
    // finite value whose height overflows becomes a gap as well, just like NaN or infinity: a NaN
    // y is what marks a gap.
    const double height = value * kRatio;
    points->add({x, std::isfinite(height) ? 280 - height : kNan, height, {0, value}});
  }
  return points;
}

// Paths equal up to Cairo's fixed-point rounding.
void expect_path_near(const std::vector<PathOp>& actual, const std::vector<PathOp>& expected) {
  // An ASSERT in a helper returns from the helper only, and the calling test goes on. It is needed
  // here because the loops below index both lists by the expected sizes. Cairo keeps coordinates
  // in steps of 1/256, well within the tolerance of 0.01.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(actual[i].kind, expected[i].kind) << "element " << i;
    ASSERT_EQ(actual[i].coords.size(), expected[i].coords.size());
    for (std::size_t k = 0; k < expected[i].coords.size(); ++k) {
      EXPECT_NEAR(actual[i].coords[k], expected[i].coords[k], 0.01) << "element " << i << " " << actual[i];
    }
  }
}

// What a test expects of one stretch inside the band. entered and exited hold the limit that was
// crossed, 10 or 20 for the usual band. An empty entered means the curve was already inside when
// it began to be followed, and an empty exited means the passage was still open at the end of the
// curve.
struct Passage {
  double start, end;
  std::optional<double> entered, exited;  // exited NaN: closed at a gap
};

void expect_passages(const Glib::RefPtr<Intersections>& list, const std::vector<Passage>& expected) {
  ASSERT_EQ(list->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("passage " + std::to_string(i));
    const Glib::RefPtr<Intersection> passage = list->get(i);
    EXPECT_NEAR(passage->get_start_x(), expected[i].start, 1e-4);
    EXPECT_NEAR(passage->get_end_x(), expected[i].end, 1e-4);
    EXPECT_EQ(passage->entered_at, expected[i].entered);
    ASSERT_EQ(passage->exited_at.has_value(), expected[i].exited.has_value());
    // NaN equals nothing, itself included, so a passage closed at a gap cannot be compared with
    // EXPECT_EQ and needs its own branch.
    if (expected[i].exited && std::isnan(*expected[i].exited)) {
      EXPECT_TRUE(std::isnan(*passage->exited_at));
    } else {
      EXPECT_EQ(passage->exited_at, expected[i].exited);
    }
  }
}

Gdk::RGBA solid_source(const Cairo::RefPtr<Cairo::Context>& ctx) {
  double r = 0, g = 0, b = 0, a = 0;
  // The cast yields null for a source that is not a solid colour, such as a group's surface. The
  // result is then transparent black, which matches none of the colours the tests compare it with.
  auto solid = Cairo::RefPtr<Cairo::SolidPattern>::cast_dynamic(ctx->get_source());
  if (solid) solid->get_rgba(r, g, b, a);
  return rgba(r, g, b, a);
}

// The pixel Cairo makes by painting `colours` one over the other on a clear surface.
Canvas::Pixel painted(std::initializer_list<Gdk::RGBA> colours) {
  // Letting Cairo paint the reference gives it the same blending and rounding as the picture under
  // test, so most comparisons can be exact. The first colour lies at the bottom.
  Canvas reference(1, 1);
  for (const Gdk::RGBA& colour : colours) {
    set_source(reference.ctx, colour);
    reference.ctx->paint();
  }
  return reference.at(0, 0);
}

// The pixel Cairo makes by painting `over` with the ATOP operator onto `under`.
Canvas::Pixel atop(const Gdk::RGBA& under, const Gdk::RGBA& over) {
  Canvas reference(1, 1);
  set_source(reference.ctx, under);
  reference.ctx->paint();
  // ATOP keeps the alpha of what is underneath and paints only where something is already there.
  // Half transparent blue over opaque red therefore stays opaque and mixes the two, whereas on a
  // clear pixel it would leave nothing.
  reference.ctx->set_operator(Cairo::OPERATOR_ATOP);
  set_source(reference.ctx, over);
  reference.ctx->paint();
  return reference.at(0, 0);
}

void expect_pixel(const Canvas& canvas, int x, int y, const Canvas::Pixel& expected, int tolerance = 0) {
  const Canvas::Pixel actual = canvas.at(x, y);
  SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
  EXPECT_NEAR(actual.red, expected.red, tolerance);
  EXPECT_NEAR(actual.green, expected.green, tolerance);
  EXPECT_NEAR(actual.blue, expected.blue, tolerance);
  EXPECT_NEAR(actual.alpha, expected.alpha, tolerance);
}

// The most opaque pixel of column `x` between rows `y0` and `y1`: where the curve crosses it.
Canvas::Pixel on_curve(const Canvas& canvas, int x, int y0, int y1) {
  Canvas::Pixel best = canvas.at(x, y0);
  for (int y = y0 + 1; y <= y1; ++y) {
    // The strict comparison keeps the topmost of equally opaque pixels. If the column is empty,
    // the result is the transparent pixel at y0, so a caller that expects a colour fails instead
    // of passing by accident.
    if (canvas.at(x, y).alpha > best.alpha) best = canvas.at(x, y);
  }
  return best;
}

// Values 4, 4, 16, 16, 16, 4, 4 at x = 40, 80, ..., 280 (y 270 and 240): with the band
// 10..20 the curve enters it at x = 100 and leaves it at x = 220.
Glib::RefPtr<Values> plateau() {
  return values_at(280, {{40, 4}, {80, 4}, {120, 16}, {160, 16}, {200, 16}, {240, 4}, {280, 4}});
}

std::shared_ptr<Region> band(const Gdk::RGBA& line_color = kBlue, const Gdk::RGBA& area_color = kGreen) {
  return Region::between(10, 20)->with_line_color(line_color)->with_area_color(area_color);
}

template <typename Renderer>
Glib::RefPtr<Renderer> styled(const Glib::RefPtr<Values>& values, const std::shared_ptr<Region>& region) {
  auto renderer = Renderer::create(values);
  renderer->get_line()->set_color(kRed);
  renderer->get_line()->set_width(2);
  renderer->set_region(region);
  return renderer;
}


}  // namespace

// Each segment puts both control points at the middle of its x range, one at the height of either
// end, which makes the tangents horizontal. From (10, 100) to (20, 50) they are (15, 100) and (15,
// 50).
TEST(SmoothLine, PathJoinsPointsWithHorizontalTangentsAndEndsOnTheLastPoint) {
  Canvas canvas(40, 120);
  auto renderer = SmoothLine::create(Values::create(10));
  const std::unique_ptr<Cairo::Path> copy =
      renderer->draw_smooth_line(points_xy({{10, 100}, {20, 50}, {30, 80}}), canvas.ctx, fixed_layout());
  // The last point ends the curve with a segment to itself, which Cairo drops: it does not move.
  const std::vector<PathOp> expected = {move(10, 100), curve(15, 100, 15, 50, 20, 50), curve(25, 50, 25, 80, 30, 80)};
  EXPECT_EQ(path_of(canvas.ctx), expected);
  ASSERT_TRUE(copy);
  // Appending the copy to a second context shows that it carries the whole path by itself and does
  // not depend on the first context's current path.
  Canvas other(1, 1);
  other.ctx->append_path(*copy);
  EXPECT_EQ(path_of(other.ctx), expected) << "the returned copy";

  // The box spans the placed points: x from 10 to 30 and y from 50 to 100, hence 20 wide and 50
  // high. Without a region no passage is recorded.
  const BoundingBox box = renderer->get_bounding_box();
  EXPECT_EQ(box.x, 10);
  EXPECT_EQ(box.y, 50);
  EXPECT_EQ(box.width, 20);
  EXPECT_EQ(box.height, 50);
  EXPECT_TRUE(renderer->intersections->empty());
}

TEST(SmoothLine, PathsAroundGapsAndOutOfAreaPoints) {
  // Where a segment starts decides whether it is drawn. One that starts at x = -200 is, while one
  // from -300 is left out even though it ends at -100. In the "out of area" case the first segment
  // drawn runs from -100 to 0, so its control points are at x = -50, but the pen still waits at
  // (-400, 1) and the curve begins there.
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    std::vector<PathOp> path;
  };
  // Cairo folds consecutive moves into the last one and drops the segment of zero length
  // that ends every run, unless it is the run's only one: then it keeps it as a line.
  const std::vector<Case> cases = {
      {"single point", {{5, 5}}, {move(5, 5), line(5, 5)}},
      {"gap in the middle",
       {{0, 1}, {10, kNan}, {20, 3}, {30, 4}},
       {move(0, 1), line(0, 1), move(20, 3), curve(25, 3, 25, 4, 30, 4)}},
      {"gap first", {{0, kNan}, {10, 2}, {20, 3}}, {move(10, 2), curve(15, 2, 15, 3, 20, 3)}},
      {"gap last", {{0, 1}, {10, 2}, {20, kNan}}, {move(0, 1), curve(5, 1, 5, 2, 10, 2)}},
      {"gaps around a run",
       {{0, 1}, {10, 2}, {20, kNan}, {30, 3}, {40, 4}},
       {move(0, 1), curve(5, 1, 5, 2, 10, 2), move(30, 3), curve(35, 3, 35, 4, 40, 4)}},
      {"only gaps", {{0, kNan}, {10, kNan}}, {}},
      // The pen waits on the oldest point; the first segment in the area is drawn from it.
      {"out of area",
       {{-400, 1}, {-300, 2}, {-100, 3}, {0, 4}, {60, 5}},
       {move(-400, 1), curve(-50, 3, -50, 4, 0, 4), curve(30, 4, 30, 5, 60, 5)}},
      {"limit itself is in the area", {{-200, 1}, {-100, 2}}, {move(-200, 1), curve(-150, 1, -150, 2, -100, 2)}},
      {"out of area after a gap",
       {{-500, 1}, {-450, kNan}, {-400, 3}, {-300, 4}, {-100, 5}, {0, 6}},
       {move(-400, 3), curve(-50, 5, -50, 6, 0, 6)}},
      {"only out of area", {{-900, 1}, {-800, 2}, {-700, 3}}, {move(-900, 1)}},
  };
  for (const Case& c : cases) {
    Canvas canvas(10, 10);
    SmoothLine::create(Values::create(10))->draw_smooth_line(points_xy(c.points), canvas.ctx, fixed_layout());
    EXPECT_EQ(path_of(canvas.ctx), c.path) << c.name;
    EXPECT_EQ(canvas.ctx->get_target()->get_status(), CAIRO_STATUS_SUCCESS) << c.name;
  }
}

// With horizontal tangents a segment is halfway up at the middle of its x range. Between the
// values 5 and 15 the curve crosses 10 at x = 5, and between 15 and 25 it crosses 20 at x = 15.
// The way down mirrors this at 25 and 35, so the peak above the band splits the curve into two
// passages.
TEST(SmoothLine, WorkedExamplePassagesAndTheirRectangles) {
  Canvas canvas(60, 300);
  auto renderer = SmoothLine::create(Values::create(10));
  renderer->set_region(band(rgba(0, 0, 1, 0.75)));
  auto config = fixed_layout();
  renderer->draw_smooth_line(points_of({{0, 5}, {10, 15}, {20, 25}, {30, 15}, {40, 5}}), canvas.ctx, config);
  expect_passages(renderer->intersections, {{5, 15, 10, 20}, {25, 35, 20, 10}});

  canvas.ctx->begin_new_path();
  // Green appears in neither the line nor the region's line colour, so the check of the source
  // below shows that draw_regions_on_line really set it.
  canvas.ctx->set_source_rgba(0, 1, 0, 1);
  renderer->draw_regions_on_line(canvas.ctx, config);
  // Each passage becomes a rectangle as wide as the passage and as high as the drawing area, y =
  // 20 to 280. Cairo adds a move back to the start of a subpath after closing it, which explains
  // the trailing move.
  expect_path_near(path_of(canvas.ctx), {move(5, 20), line(15, 20), line(15, 280), line(5, 280), close(),
                                         move(25, 20), line(35, 20), line(35, 280), line(25, 280), close(),
                                         move(25, 20)});
  EXPECT_TRUE(same_color(solid_source(canvas.ctx), rgba(0, 0, 1, 0.75)));

  // Passages written from outside: only those with a region and finite ends reach Cairo.
  renderer->intersections = Intersections::create();
  // The first passage starts at NaN, the second is extended to infinity and the third loses its
  // region. Only the fourth, from 40 to 45, may leave a rectangle.
  renderer->intersections->open(band(), kNan, 10);
  renderer->intersections->open(band(), 0, 10);
  renderer->intersections->update(kInf);
  renderer->intersections->open(band(), 50, 10);
  renderer->intersections->last()->set_region(nullptr);
  renderer->intersections->open(band(), 40, 10);
  renderer->intersections->update(45);
  canvas.ctx->begin_new_path();
  renderer->draw_regions_on_line(canvas.ctx, config);
  expect_path_near(path_of(canvas.ctx), {move(40, 20), line(45, 20), line(45, 280), line(40, 280), close(), move(40, 20)});

  // A curve that never reaches the band leaves no passage: path and source stay.
  renderer->draw_smooth_line(points_of({{0, 5}, {10, 6}}), canvas.ctx, config);
  EXPECT_TRUE(renderer->intersections->empty());
  canvas.ctx->begin_new_path();
  canvas.ctx->set_source_rgba(0, 1, 0, 1);
  renderer->draw_regions_on_line(canvas.ctx, config);
  EXPECT_TRUE(path_of(canvas.ctx).empty());
  EXPECT_TRUE(same_color(solid_source(canvas.ctx), kGreen));
}

TEST(SmoothLine, SegmentsOutOfAreaAndAcrossGapsAreNotFollowedThroughTheBand) {
  auto renderer = SmoothLine::create(Values::create(10));
  renderer->set_region(band());
  Canvas canvas(10, 10);
  // Inside the band all along, but only the segments from x = 0 on are followed.
  renderer->draw_smooth_line(points_of({{-500, 15}, {-400, 15}, {-300, 15}, {0, 15}, {10, 15}}), canvas.ctx,
                             fixed_layout());
  // The segment from -300 to 0 starts outside the area and is skipped, so following begins at x =
  // 0 with the curve already inside. No limit was crossed on the way in or out, hence two empty
  // limits.
  expect_passages(renderer->intersections, {{0, 10, std::nullopt, std::nullopt}});

  // A gap ends the passage it interrupts; the next run enters on its own.
  renderer->draw_smooth_line(points_of({{0, 15}, {10, 15}, {20, kNan}, {30, 5}, {40, 5}, {50, 15}, {60, 15}}),
                             canvas.ctx, fixed_layout());
  // The first run ends at x = 10, the last point before the gap, and its exit is NaN instead of a
  // limit. The second run rises from 5 to 15 between 40 and 50, crosses the floor at 45 and is
  // still open at its last point.
  expect_passages(renderer->intersections, {{0, 10, std::nullopt, kNan}, {45, 60, 10, std::nullopt}});
}

TEST(SmoothLine, WithoutRegionStrokesDirectlyAndWithOneRestoresTheState) {
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "exact paths, through a group" : "masks, painted at once");
    auto draw = [exact](const std::shared_ptr<Region>& region) {
      auto canvas = std::make_unique<Canvas>(300, 300);
      const detail::ExactPathsRequest paths(canvas->ctx->cobj(), exact);
      // A width the renderer never sets itself. It tells the two cases apart: without a region the
      // context ends up with the line's own width of 2, with one it has to return to 5.
      canvas->ctx->set_line_width(5);
      auto renderer = styled<SmoothLine>(plateau(), region);
      renderer->draw(canvas->ctx, slow_layout(280));
      // Holds for both calls: a null region has no band, and the plateau peaks at 16, far below
      // the band from 50 to 60.
      EXPECT_TRUE(renderer->intersections->empty());
      return canvas;
    };
    const auto direct = draw(nullptr);
    EXPECT_TRUE(same_color(solid_source(direct->ctx), kRed)) << "the line style stays on the context";
    EXPECT_EQ(direct->ctx->get_line_width(), 2);

    // A band the curve never reaches: the same picture, and the state as it was.
    const auto banded = draw(Region::between(50, 60));
    EXPECT_EQ(banded->ctx->get_source()->get_type(), exact ? Cairo::PATTERN_TYPE_SURFACE : Cairo::PATTERN_TYPE_SOLID)
        << "the group is left as the source";
    EXPECT_EQ(banded->ctx->get_line_width(), 5) << "the state is restored";
    EXPECT_EQ(banded->ctx->get_operator(), Cairo::OPERATOR_OVER);
    EXPECT_EQ(banded->ctx->get_target()->get_status(), CAIRO_STATUS_SUCCESS);
    // Two blank pictures would also be equal, so the painted pixels are counted. The curve is 240
    // pixels long and 2 wide, which puts an intact one above 400. In this scope the counter hides
    // the helper of the same name.
    int painted = 0;
    for (int x = 0; x < 300; ++x) {
      for (int y = 0; y < 300; ++y) {
        const Canvas::Pixel a = direct->at(x, y), b = banded->at(x, y);
        ASSERT_EQ(a.alpha, b.alpha) << x << ", " << y;
        ASSERT_EQ(a.red, b.red) << x << ", " << y;
        painted += a.alpha > 0;
      }
    }
    EXPECT_GT(painted, 400) << "the comparison looks at a painted curve";
  }
}

TEST(SmoothLine, RecoloursTheCurveInsidePassagesOnly) {
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "exact paths" : "masks");
    for (const double alpha : {1.0, 0.5}) {
      SCOPED_TRACE("region line alpha " + std::to_string(alpha));
      const Gdk::RGBA region_line = rgba(0, 0, 1, alpha);
      Canvas canvas(300, 300);
      const detail::ExactPathsRequest paths(canvas.ctx->cobj(), exact);
      auto renderer = styled<SmoothLine>(plateau(), band(region_line));
      renderer->draw(canvas.ctx, slow_layout(280));
      expect_passages(renderer->intersections, {{100, 220, 10, 10}});

      // The region's line colour goes atop the red stroke, so even at alpha 0.5 the curve keeps
      // its full opacity inside the passage and only its colour changes.
      const Canvas::Pixel inside = atop(kRed, region_line);
      const Canvas::Pixel outside = painted({kRed});
      for (const auto& [x, y] : {std::pair{140, 239}, {140, 240}, {200, 240}}) expect_pixel(canvas, x, y, inside);
      for (const auto& [x, y] : {std::pair{60, 269}, {60, 270}, {260, 270}}) expect_pixel(canvas, x, y, outside);
      // The first three pixels lie in the x range of the passage but off the curve. The
      // recolouring rectangle covers them too, so they show that it leaves clear pixels clear.
      for (const auto& [x, y] : {std::pair{140, 200}, {140, 260}, {100, 200}, {60, 250}}) {
        EXPECT_EQ(canvas.at(x, y).alpha, 0) << "beside the curve, " << x << ", " << y;
      }
      // The passage starts at the crossing, x = 100, on a pixel edge.
      const Canvas::Pixel before = on_curve(canvas, 99, 245, 265), after = on_curve(canvas, 100, 245, 265);
      EXPECT_EQ(before.blue, 0);
      EXPECT_EQ(before.red, 255);
      EXPECT_NEAR(after.blue, inside.blue, 2);
      EXPECT_NEAR(after.red, inside.red, 2);
    }
  }
}

TEST(SmoothLine, RecolouringStopsAtTheEdgesOfTheDrawingArea) {
  // A flat curve at y = 279, 6 pixels wide, wholly inside the band: the stroke reaches 2
  // pixels below the drawing area, where the passage's rectangle ends.
  std::unique_ptr<Canvas> pictures[2];
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "exact paths" : "masks");
    // The flag doubles as the index: the masks' picture goes to 0 and that of the exact paths to
    // 1, which the comparison after the loop relies on.
    auto& canvas = pictures[exact] = std::make_unique<Canvas>(300, 300);
    const detail::ExactPathsRequest paths(canvas->ctx->cobj(), exact);
    auto renderer = styled<SmoothLine>(values_at(280, {{40, 0.4}, {160, 0.4}, {280, 0.4}}), band());
    // Replaces the band from 10 to 20, which the value 0.4 would never reach. The floor of -5
    // would lie at y = 292.5, so it is the end of the drawing area at 280 and not the band that
    // stops the recolouring.
    renderer->set_region(Region::between(-5, 20)->with_line_color(kBlue));
    renderer->get_line()->set_width(6);
    renderer->draw(canvas->ctx, slow_layout(280));
    // The stroke covers y = 276 to 282. Row 277 is inside the rectangle and turns blue, while row
    // 281 is below the area and keeps the line's red.
    expect_pixel(*canvas, 150, 277, painted({kBlue}));
    expect_pixel(*canvas, 150, 281, painted({kRed}));
  }
  // Away from the caps, where the two strokes agree to the level.
  for (int x = 60; x < 260; ++x) {
    for (int y = 270; y < 290; ++y) {
      const Canvas::Pixel a = pictures[0]->at(x, y), b = pictures[1]->at(x, y);
      ASSERT_NEAR(a.alpha, b.alpha, 1) << x << ", " << y;
      ASSERT_NEAR(a.red, b.red, 1) << x << ", " << y;
      ASSERT_NEAR(a.blue, b.blue, 1) << x << ", " << y;
    }
  }
}

TEST(SmoothLine, OpenPassageAtTheEndIsPaintedToItsLastEnd) {
  Canvas canvas(300, 300);
  // Enters the band at x = 260 in the last segment; only the zero-length segment at the
  // last point carries the passage on to x = 280.
  auto renderer = styled<SmoothLine>(values_at(280, {{200, 4}, {240, 4}, {280, 16}}), band());
  renderer->draw(canvas.ctx, slow_layout(280));
  expect_passages(renderer->intersections, {{260, 280, 10, std::nullopt}});
  ASSERT_TRUE(renderer->intersections->last()->is_open());
  for (const int x : {262, 270, 278}) {
    const Canvas::Pixel pixel = on_curve(canvas, x, 230, 262);
    EXPECT_EQ(pixel.blue, 255) << x;
    EXPECT_EQ(pixel.red, 0) << x;
  }
  // Ten pixels before the crossing the curve is still below the band and has to stay red.
  EXPECT_EQ(on_curve(canvas, 250, 240, 272).red, 255);
}

// Through masks, a stretch of values closer than a pixel is drawn as its chords and
// followed through the band from the values: the passages must be those of the curve,
// the same limits entered and left, each end within half the values' spacing of the
// curve's (a crossing lies on the same segment both ways).
TEST(SmoothLine, PassagesOfADenseLineThroughMasksAreThoseOfTheCurve) {
  constexpr int kCount = 1600;
  // A hash of the index rather than a random generator, so each run and each platform sees the
  // same values. The unsigned multiplication wraps by definition, and the results run in steps of
  // 0.004 from -2 to just below 2.
  const auto noise = [](int i) {
    uint64_t z = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 29)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<double>((z ^ (z >> 32)) % 1000) / 250 - 2;  // -2 .. 2
  };
  const auto dense = [](int i) { return 20 + 0.125 * i; };
  struct Case {
    const char* name;
    std::function<double(int)> x;  // of the i-th value, the last one at 220
    std::function<double(int)> value;
    int capacity;  // less than kCount: the buffer has wrapped
  };
  // In the second case each of eight values is held for 20 samples. Sample 141 falls in the eighth
  // step, 141 / 20 = 7, so exactly one value of 10 precedes the gap. In the fourth case the
  // integer division by 40 adds a jump of 3 pixels after every 40 samples, which makes dense and
  // sparse stretches alternate.
  const std::vector<Case> cases = {
      {"noisy across the floor and the ceiling", dense,
       [&](int i) { return 15 + 8 * std::sin(i * 0.02) + noise(i); }, kCount},
      // A gap after a value at the floor ends the passage where the last value inside left it.
      {"on the limits, flat and with gaps", dense,
       [](int i) { return i % 320 == 141 ? kNan : std::vector<double>{5, 10, 15, 20, 25, 20, 15, 10}[(i / 20) % 8]; },
       kCount},
      {"with gaps", dense, [&](int i) { return i % 97 == 50 ? kNan : 12 + 4 * std::sin(i * 0.05) + noise(i); }, kCount},
      {"dense and sparse stretches", [](int i) { return 220 - 0.125 * (kCount - 1 - i) - 3 * ((kCount - 1 - i) / 40); },
       [&](int i) { return 15 + 8 * std::sin(i * 0.02) + noise(i); }, kCount / 8},
      {"in a wrapped buffer", dense, [&](int i) { return 10 + noise(i) * 1.5; }, kCount * 2 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto values = Values::create(c.capacity);
    const double now = static_cast<double>(g_get_real_time() / 1000);
    const double last_x = c.x(kCount - 1);
    // Time is in milliseconds and one pixel stands for 1024 * 1000 of them. The clock moves on
    // between filling the buffer and drawing, but a whole second shifts the curve by only a
    // thousandth of a pixel.
    for (int i = 0; i < kCount; ++i) values->add({now - (last_x - c.x(i)) * 1024 * 1000, c.value(i)});
    auto config = slow_layout(220);
    // Each call makes its own renderer, so the two lists compared below are separate objects. The
    // clip is the drawing area, 20 to 220 across and 20 to 280 down.
    const auto passages_of = [&](bool exact) {
      auto renderer = styled<SmoothLine>(values, band());
      renderer->get_line()->set_width(1);
      Canvas canvas(240, 300);
      canvas.ctx->rectangle(20, 20, 200, 260);
      canvas.ctx->clip();
      const detail::ExactPathsRequest paths(canvas.ctx->cobj(), exact);
      renderer->draw(canvas.ctx, config);
      return renderer->intersections;
    };
    const Glib::RefPtr<Intersections> fast = passages_of(false), curve = passages_of(true);
    // Guards against a comparison of two empty or nearly empty lists, which would prove little.
    ASSERT_GT(curve->size(), 5u);
    ASSERT_EQ(fast->size(), curve->size());
    for (std::size_t i = 0; i < curve->size(); ++i) {
      SCOPED_TRACE("passage " + std::to_string(i));
      const Glib::RefPtr<Intersection> a = fast->get(i), b = curve->get(i);
      // The dense values are 0.125 pixels apart, so half their spacing is 0.0625. The list of the
      // exact paths serves as the reference.
      EXPECT_NEAR(a->get_start_x(), b->get_start_x(), 0.0625);
      EXPECT_NEAR(a->get_end_x(), b->get_end_x(), 0.0625);
      EXPECT_EQ(a->entered_at, b->entered_at);
      ASSERT_EQ(a->exited_at.has_value(), b->exited_at.has_value());
      // At a gap both sides must have an exit, but its value is not compared, since NaN never
      // equals NaN.
      if (b->exited_at && !std::isnan(*b->exited_at)) {
        EXPECT_EQ(a->exited_at, b->exited_at);
      }
    }
  }
}

TEST(SmoothLine, NonFiniteValuesLeaveGapsAndLaterValuesDraw) {
  const auto values = [] {
    return values_at(280, {{40, 16}, {80, 16}, {120, kNan}, {130, kInf}, {140, -kInf}, {160, 4}, {200, 4},
                           {240, 16}, {280, 16}});
  };
  Canvas canvas(300, 300);
  auto renderer = styled<SmoothLine>(values(), band());
  renderer->draw(canvas.ctx, slow_layout(280));
  EXPECT_EQ(canvas.ctx->get_target()->get_status(), CAIRO_STATUS_SUCCESS);
  // The first run starts inside the band and is closed at x = 80, the last finite value. The
  // second rises from 4 to 16 between 200 and 240, crosses 10 at 220 and is still open at 280.
  expect_passages(renderer->intersections, {{40, 80, std::nullopt, kNan}, {220, 280, 10, std::nullopt}});
  EXPECT_EQ(canvas.at(60, 240).blue, 255);
  EXPECT_EQ(canvas.at(180, 270).red, 255) << "below the band after the gap: not recoloured";
  EXPECT_EQ(canvas.at(180, 270).blue, 0);
  EXPECT_EQ(canvas.at(260, 240).blue, 255);
  for (const int x : {100, 120, 140}) EXPECT_TRUE(inked_rows(canvas, x, 0, 299).empty()) << x;

  Canvas filled(300, 300);
  auto area = styled<SmoothLineArea>(values(), band());
  // A fully opaque fill makes a stray pixel in the gap as visible as possible.
  area->set_area_alpha(1);
  area->draw(filled.ctx, slow_layout(280));
  EXPECT_EQ(filled.ctx->get_target()->get_status(), CAIRO_STATUS_SUCCESS);
  for (const auto& [x, y] : {std::pair{60, 260}, {180, 275}, {260, 260}}) EXPECT_TRUE(inked(filled, x, y)) << x;
  for (const int x : {100, 120, 140}) EXPECT_TRUE(inked_rows(filled, x, 0, 299).empty()) << x;
}

TEST(SmoothLine, HiddenOrEmptyDrawsNothingAndKeepsItsBoxAndPassages) {
  struct Case {
    const char* name;
    Glib::RefPtr<SmoothLine> renderer;
    bool hidden;
  };
  const std::vector<Case> cases = {
      {"hidden line", styled<SmoothLine>(plateau(), band()), true},
      {"hidden area", styled<SmoothLineArea>(plateau(), band()), true},
      {"empty line", styled<SmoothLine>(Values::create(4), band()), false},
      {"empty area", styled<SmoothLineArea>(Values::create(4), band()), false},
  };
  for (const Case& c : cases) {
    Canvas canvas(300, 300);
    // An arbitrary box that no drawing of these values would produce; if its width is still 3
    // afterwards, draw returned before it measured anything. The passages are compared by pointer,
    // so even a new empty list would count as a change.
    c.renderer->bounding_box = {1, 2, 3, 4};
    const Glib::RefPtr<Intersections> before = c.renderer->intersections;
    c.renderer->set_visible(!c.hidden);
    c.renderer->draw(canvas.ctx, slow_layout(280));
    EXPECT_EQ(c.renderer->get_bounding_box().width, 3) << c.name;
    EXPECT_EQ(c.renderer->intersections, before) << c.name;
    EXPECT_FALSE(ink_box(canvas, 0, 0, 299, 299)) << c.name;
  }
}

TEST(SmoothLine, DebugOutlineTakesTheContextsStyleAndIsRecolouredInsideAPassage) {
  DebugOutlines debug;
  for (const bool with_region : {false, true}) {
    SCOPED_TRACE(with_region ? "with region" : "without region");
    Canvas canvas(300, 300);
    // The outline takes the colour and width found on the context, while the curve is red. Green
    // therefore identifies the outline.
    set_source(canvas.ctx, kGreen);
    canvas.ctx->set_line_width(1);
    auto renderer = styled<SmoothLine>(plateau(), with_region ? band() : nullptr);
    renderer->draw(canvas.ctx, slow_layout(280));
    // The box (40, 240, 240, 30): its left edge is the outline alone, its bottom edge at
    // x = 140 too, inside the passage.
    EXPECT_EQ(canvas.at(40, 255).green, 255);
    EXPECT_EQ(canvas.at(40, 255).red, 0);
    const Canvas::Pixel bottom = canvas.at(140, 270);
    EXPECT_GT(bottom.alpha, 0);
    // The passage recolours whatever the drawing has put down within its x range, not the curve
    // alone, so the outline's bottom edge turns blue at x = 140. The left edge at x = 40 lies
    // before the passage and stays green.
    EXPECT_EQ(bottom.green, with_region ? 0 : 255);
    EXPECT_EQ(bottom.blue, with_region ? 255 : 0);
    EXPECT_EQ(canvas.at(60, 265).alpha, 0) << "inside the box";
  }
}

TEST(SmoothLineArea, FillsUnderTheCurveAndInsidePassagesInTheRegionsAreaColour) {
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "exact paths" : "masks");
    for (const Gdk::RGBA& area_color : {kGreen, rgba(0, 1, 0, 0.5)}) {
      SCOPED_TRACE("region area alpha " + std::to_string(area_color.get_alpha()));
      Canvas canvas(300, 300);
      const detail::ExactPathsRequest paths(canvas.ctx->cobj(), exact);
      auto renderer = styled<SmoothLineArea>(plateau(), band(kBlue, area_color));
      renderer->draw(canvas.ctx, slow_layout(280));
      expect_passages(renderer->intersections, {{100, 220, 10, 10}});

      // Under the curve in a passage: the area colour beneath the fill, which the region's
      // line colour has recoloured at the fill's opacity.
      const Canvas::Pixel under_inside = painted({area_color, rgba(0, 0, 1, 0.1)});
      for (const auto& [x, y] : {std::pair{140, 260}, {200, 279}, {120, 245}}) expect_pixel(canvas, x, y, under_inside, 1);
      // Column 99 is the last one before the passage, so its fill must still be plain red at 0.1.
      for (const auto& [x, y] : {std::pair{60, 275}, {260, 275}, {99, 279}}) {
        expect_pixel(canvas, x, y, painted({rgba(1, 0, 0, 0.1)}));
      }
      expect_pixel(canvas, 140, 239, painted({kBlue}));
      expect_pixel(canvas, 60, 269, painted({kRed}));
      // The last two pixels test the outer edges: row 280 is just below the drawing area, and x =
      // 30 lies before the first value at 40.
      for (const auto& [x, y] : {std::pair{140, 200}, {110, 230}, {60, 250}, {140, 280}, {30, 275}}) {
        EXPECT_EQ(canvas.at(x, y).alpha, 0) << "outside the area under the curve, " << x << ", " << y;
      }
    }
  }
}

TEST(SmoothLineArea, WithoutRegionFillsInTheLineColourAtAreaAlphaOverTheCurve) {
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "exact paths, through a group" : "masks, painted at once");
    Canvas canvas(300, 300);
    const detail::ExactPathsRequest paths(canvas.ctx->cobj(), exact);
    auto renderer = styled<SmoothLineArea>(plateau(), nullptr);
    renderer->get_line()->set_color(rgba(1, 0, 0, 0.5));
    renderer->set_area_alpha(0.3);
    canvas.ctx->set_line_width(7);
    renderer->draw(canvas.ctx, slow_layout(280));
    // The area alpha replaces the line colour's own alpha and is not multiplied with it: the fill
    // is 0.3, not 0.5 * 0.3 = 0.15.
    expect_pixel(canvas, 140, 260, painted({rgba(1, 0, 0, 0.3)}));
    expect_pixel(canvas, 140, 239, painted({rgba(1, 0, 0, 0.5)}));
    // The curve's centre is at y = 240. Row 239 holds only the upper half of the stroke, while in
    // row 240 the fill begins and lies over the lower half, so both colours add up there.
    expect_pixel(canvas, 140, 240, painted({rgba(1, 0, 0, 0.5), rgba(1, 0, 0, 0.3)}), 1);
    EXPECT_EQ(canvas.at(140, 200).alpha, 0);

    // The clip and the state are undone; through paths the group stays the source.
    EXPECT_EQ(canvas.ctx->get_source()->get_type(), exact ? Cairo::PATTERN_TYPE_SURFACE : Cairo::PATTERN_TYPE_SOLID);
    EXPECT_EQ(canvas.ctx->get_line_width(), 7);
    EXPECT_EQ(canvas.ctx->get_operator(), Cairo::OPERATOR_OVER);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The clip reaches across the whole 300 by 300 surface again, so the one used for the fill has
    // been undone.
    canvas.ctx->get_clip_extents(x0, y0, x1, y1);
    EXPECT_EQ(x1 - x0, 300);
    EXPECT_EQ(y1 - y0, 300);
    EXPECT_FALSE(canvas.ctx->has_current_point());
  }
}

// Cairo's pixel strokers offset a short curve along its end tangents, horizontal on this
// curve, so a near-vertical segment stroked as a curve is only as wide as it runs: a
// dense noisy line must ink, through paths on an image, what its chords ink.
TEST(SmoothLine, ExactPathsOnAnImageInkADenseLineAsItsChords) {
  struct Case {
    const char* name;
    double per_pixel;
    bool banded;
    std::optional<Dash> dash;
  };
  const std::vector<Case> cases = {
      {"5 a pixel", 5, false, std::nullopt},
      {"10 a pixel", 10, false, std::nullopt},
      {"50 a pixel", 50, false, std::nullopt},
      {"10 a pixel, band", 10, true, std::nullopt},
      {"10 a pixel, dashed", 10, false, Dash{{6, 3}, 0}},
  };
  const auto noise = [](int i) {
    // Zero hashes to zero, so i + 1 keeps the first value from always landing on the lowest
    // result, -5.
    uint64_t z = static_cast<uint64_t>(i + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 29)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<double>((z ^ (z >> 32)) % 1000) / 100 - 5;  // -5 .. 5
  };
  // Sums the alpha of the whole canvas, so colour plays no part and partly covered pixels count in
  // proportion. Taking the base class lets the smooth line and the plain one go through the same
  // steps.
  const auto ink_of = [](SerieRenderer& renderer, const std::shared_ptr<Config>& config) {
    Canvas canvas(240, 300);
    canvas.ctx->rectangle(20, 20, 200, 260);
    canvas.ctx->clip();
    const detail::ExactPathsRequest paths(canvas.ctx->cobj(), true);
    renderer.draw(canvas.ctx, config);
    double ink = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 240; ++x) ink += canvas.at(x, y).alpha;
    }
    return ink;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The drawing area is 200 pixels wide, so 5 values a pixel make 1000 values and 50 make 10000.
    const int count = static_cast<int>(200 * c.per_pixel);
    auto values = Values::create(count);
    const double now = static_cast<double>(g_get_real_time() / 1000);
    for (int i = 0; i < count; ++i) {
      // The last value is placed at the current time and the others before it. Values stay between
      // 25 and 75, that is between y = 217.5 and 92.5, so the clip never cuts the line at the top
      // or bottom.
      values->add({now - (count - 1 - i) / c.per_pixel * 1024 * 1000, 50 + 20 * std::sin(i * 6.0 / count) + noise(i)});
    }
    auto config = slow_layout(220);
    // Recolouring goes atop the stroke and leaves its alpha alone, so a banded smooth line must
    // show as much ink as chords without a band.
    auto smooth = styled<SmoothLine>(values, c.banded ? Region::between(45, 55)->with_line_color(kBlue) : nullptr);
    auto chords = Line::create(values);
    for (const Glib::RefPtr<Path>& line : {smooth->get_line(), chords->get_line()}) {
      line->set_color(kRed);
      line->set_width(1);
      line->dash = c.dash;
    }
    const double smooth_ink = ink_of(*smooth.operator->(), config), chords_ink = ink_of(*chords.operator->(), config);
    // At least a thousand fully opaque pixels' worth of ink, so that the ratio below is not taken
    // between two nearly empty pictures.
    ASSERT_GT(chords_ink, 255 * 1000) << "the chords cover the area";
    EXPECT_NEAR(smooth_ink / chords_ink, 1, 0.03) << smooth_ink << " against " << chords_ink;
  }
}

// A vector surface's viewer strokes curves whole: it receives the curves themselves.
TEST(SmoothLine, AVectorSurfaceReceivesTheCurves) {
  std::string svg;
  // The callback receives the document in pieces and may run until the surface is finished, so svg
  // has to outlive the surface.
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &svg, 300, 300);
  {
    // The C++ wrapper takes a reference of its own and gives it up with the context at the end of
    // the block. The reference from the C call is still held and is released by
    // cairo_surface_destroy below.
    const auto ctx = Cairo::Context::create(Cairo::RefPtr<Cairo::Surface>(new Cairo::Surface(surface)));
    styled<SmoothLine>(plateau(), nullptr)->draw(ctx, slow_layout(280));
  }
  // Cairo writes out the rest of the SVG when the surface is finished, so the text can be searched
  // only after this call.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  std::size_t curves = 0;
  for (std::size_t at = svg.find(" C "); at != std::string::npos; at = svg.find(" C ", at + 1)) ++curves;
  EXPECT_GE(curves, 6u) << "a curve between each pair of the seven points";
}

TEST(SmoothLine, NoNonFiniteCoordinateReachesCairoWhateverTheValues) {
  // The largest finite double overflows to infinity once it is scaled to a height, so finite
  // values alone can produce coordinates that are not finite.
  const double m = DBL_MAX;
  const std::vector<std::vector<double>> value_sets = {
      {1e308, -1e308, 15, m, -m, DBL_MIN, 15, 25, 1e-320, 15},
      {15, kNan, 15, kInf, 15, -kInf, 15, m, 15, -m},
      {m, m, m, -m, -m, 4e6, -4e6, 15, 15, 15},
  };
  const std::vector<std::shared_ptr<Region>> regions = {
      Region::between(10, 20), Region::between(-kInf, kInf), Region::between(kNan, 20), Region::between(-m, m),
      Region::between(0, m),   Region::between(-1e308, 1e300),
  };
  for (std::size_t v = 0; v < value_sets.size(); ++v) {
    for (std::size_t r = 0; r < regions.size(); ++r) {
      SCOPED_TRACE("values " + std::to_string(v) + ", region " + std::to_string(r));
      auto values = Values::create(10);
      const double now = static_cast<double>(g_get_real_time() / 1000);
      for (std::size_t i = 0; i < value_sets[v].size(); ++i) {
        // Ten values 5 pixels apart with the last at x = 280 put the first at 280 - 9 * 5 = 235.
        // The passages checked below may not reach beyond these two ends.
        values->add({now - (9.0 - i) * 5 * 1024 * 1000, value_sets[v][i]});
      }
      for (const bool filled : {false, true}) {
        Canvas canvas(300, 300);
        Glib::RefPtr<SmoothLine> renderer =
            filled ? Glib::RefPtr<SmoothLine>(styled<SmoothLineArea>(values, regions[r]))
                   : styled<SmoothLine>(values, regions[r]);
        renderer->draw(canvas.ctx, slow_layout(280));
        EXPECT_EQ(canvas.ctx->get_target()->get_status(), CAIRO_STATUS_SUCCESS);
        for (const Glib::RefPtr<Intersection>& passage : *renderer->intersections.operator->()) {
          EXPECT_GE(passage->get_start_x(), 234.999);
          EXPECT_LE(passage->get_end_x(), 280.001);
          EXPECT_LE(passage->get_start_x(), passage->get_end_x());
        }
      }
    }
  }
}

TEST(SmoothLine, DrawingAllocatesNothingPerSegment) {
  // A curve inside the band all along: one passage whatever its length.
  auto values_of = [](int n) {
    auto values = Values::create(n);
    const double now = static_cast<double>(g_get_real_time() / 1000);
    // Values alternate between 14 and 16, one pixel apart, so the curve bends at each of them
    // without ever leaving the band from 10 to 20.
    for (int i = 0; i < n; ++i) values->add({now - (n - 1.0 - i) * 1024 * 1000, i % 2 ? 14.0 : 16.0});
    return values;
  };
  auto allocations_of = [&](const Glib::RefPtr<SmoothLine>& renderer, int n) {
    Canvas canvas(50, 50);
    auto config = slow_layout(n - 1);
    renderer->draw(canvas.ctx, config);  // registers the types on first use
    int allocations = 0;
    {
      // The counter lives only around the second draw, so the canvas, the layout and the first use
      // of the types stay out of the count.
      AllocationCounter counter;
      renderer->draw(canvas.ctx, config);
      allocations = counter.count();
    }
    EXPECT_EQ(renderer->intersections->size(), 1u);
    return allocations;
  };
  auto short_values = values_of(10), long_values = values_of(1000);
  // A hundred times as many values must cost exactly as many allocations, so even a single one per
  // segment would show.
  EXPECT_EQ(allocations_of(styled<SmoothLine>(long_values, band()), 1000),
            allocations_of(styled<SmoothLine>(short_values, band()), 10));
  EXPECT_EQ(allocations_of(styled<SmoothLineArea>(long_values, band()), 1000),
            allocations_of(styled<SmoothLineArea>(short_values, band()), 10));
}

// Through masks, the next frame's passages go into the last frame's list when nothing
// else holds it, so that a band crossed thousands of times a frame costs no allocation
// per passage; a list that the application kept stays as that frame left it.
TEST(SmoothLine, TheNextFrameReusesAListOfPassagesNobodyElseHolds) {
  // Values in and out of the band every `period` values.
  auto values_of = [](int n, int period) {
    auto values = Values::create(n);
    const double now = static_cast<double>(g_get_real_time() / 1000);
    // With a period of 1 the values run 5, 15, 5, 15 and give 400 / 1 / 2 = 200 passages. With a
    // period of 200 the curve enters the band once and stays, which gives a single passage.
    for (int i = 0; i < n; ++i) values->add({now - (n - 1.0 - i) * 1024 * 1000, (i / period) % 2 ? 15.0 : 5.0});
    return values;
  };
  constexpr int kCount = 400;
  auto allocations_of = [&](int period) {
    auto renderer = styled<SmoothLine>(values_of(kCount, period), band());
    Canvas canvas(kCount + 20, 300);
    auto config = slow_layout(kCount - 1);
    renderer->draw(canvas.ctx, config);
    AllocationCounter counter;
    renderer->draw(canvas.ctx, config);
    EXPECT_EQ(renderer->intersections->size(), static_cast<std::size_t>(kCount / period / 2)) << period;
    return counter.count();
  };
  // The first draw may grow the list; the second fills it again. 200 passages must then cost no
  // more allocations than one.
  EXPECT_EQ(allocations_of(1), allocations_of(kCount / 2));

  // Copies the extents into a vector of its own, so that a snapshot taken before a draw does not
  // change with the list.
  const auto extents_of = [](const Glib::RefPtr<Intersections>& list) {
    std::vector<std::pair<double, double>> extents;
    list->foreach_extent([&](const Region*, double start, double end) { extents.emplace_back(start, end); });
    return extents;
  };
  auto renderer = styled<SmoothLine>(values_of(kCount, 20), band());
  Canvas canvas(kCount + 20, 300);
  renderer->draw(canvas.ctx, slow_layout(kCount - 1));
  // The second reference is the point of this part: because the list is now shared, the next draw
  // must start a new one instead of overwriting it.
  const Glib::RefPtr<Intersections> kept = renderer->intersections;
  const auto before = extents_of(kept);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kCount / 40));
  // The last value moves from x = 399 to x = 200, which shifts every passage and makes an
  // overwritten list show up in the extents.
  renderer->draw(canvas.ctx, slow_layout(kCount / 2));  // the passages lie elsewhere
  EXPECT_NE(renderer->intersections, kept);
  EXPECT_NE(extents_of(renderer->intersections), before);
  EXPECT_EQ(extents_of(kept), before);
}

TEST(SmoothLine, PropertiesNotifyOnChangeOnly) {
  auto renderer = SmoothLineArea::create(Values::create(1));
  EXPECT_FALSE(renderer->get_region());
  EXPECT_EQ(renderer->get_area_alpha(), 0.1);
  ASSERT_TRUE(renderer->intersections);
  EXPECT_TRUE(renderer->intersections->empty());

  int region = 0, area_alpha = 0;
  renderer->property_region().signal_changed().connect([&] { ++region; });
  renderer->property_area_alpha().signal_changed().connect([&] { ++area_alpha; });
  auto first = band();
  renderer->set_region(first);
  renderer->set_region(first);
  renderer->set_region(band());
  renderer->set_region(nullptr);
  renderer->set_region(nullptr);
  // The first region, the second band() and the first null are changes; repeated assignments are
  // not. The second band() has the same limits and colours as the first, so the objects are
  // compared and not their contents.
  EXPECT_EQ(region, 3);
  renderer->set_area_alpha(0.1);
  renderer->set_area_alpha(0.4);
  renderer->set_area_alpha(0.4);
  // Setting 0.1 equals the default and stays silent, and so does the second 0.4.
  EXPECT_EQ(area_alpha, 1);
  EXPECT_EQ(renderer->get_area_alpha(), 0.4);
}

TEST(SmoothLine, MissingArgumentsAreRefused) {
  LogCapture log;
  EXPECT_FALSE(SmoothLine::create(Glib::RefPtr<Values>()));
  EXPECT_FALSE(SmoothLineArea::create(Glib::RefPtr<Values>()));
  auto renderer = SmoothLineArea::create(plateau());
  Canvas canvas(10, 10);
  auto config = slow_layout(280);
  EXPECT_FALSE(renderer->draw_smooth_line(Glib::RefPtr<Points>(), canvas.ctx, config));
  // An empty list of points is refused like a null one, with a message and a null result.
  EXPECT_FALSE(renderer->draw_smooth_line(Points::create(), canvas.ctx, config));
  EXPECT_FALSE(renderer->draw_smooth_line(points_xy({{1, 1}}), Cairo::RefPtr<Cairo::Context>(), config));
  EXPECT_FALSE(renderer->draw_smooth_line(points_xy({{1, 1}}), canvas.ctx, nullptr));
  renderer->draw(Cairo::RefPtr<Cairo::Context>(), config);
  renderer->draw(canvas.ctx, nullptr);
  renderer->draw_regions_on_line(canvas.ctx, nullptr);
  renderer->draw_regions_on_area(Cairo::RefPtr<Cairo::Context>(), config);
  // Two failed creations, four draw_smooth_line calls, two draw calls and one call for each of the
  // region methods add up to ten, one message apiece.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 10);
  EXPECT_FALSE(canvas.ctx->has_current_point());
}
