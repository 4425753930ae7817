/*
 * Checks how the line renderer turns points and timed values into a Cairo path and then into ink.
 * Tests that call draw_line hand it ready pixel positions and read the path it leaves on the
 * context, which is still unstroked, so a test that wants ink strokes it itself. Tests that call
 * draw start from values stamped relative to the current time and look at painted pixels, because
 * draw strokes and so empties the path. The SerieRenderer tests at the end cover defaults,
 * property notifications and the x limit beyond which points count as out of area.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <cmath>
#include <cstdlib>

#include "debug_outlines.hpp"
#include "canvas.hpp"
#include "layouts.hpp"
#include "path_dump.hpp"
#include <ondrel/renderers/line.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

Glib::RefPtr<Points> points_at(std::initializer_list<std::pair<double, double>> xy) {
  auto points = Points::create();
  for (const auto& [x, y] : xy) points->add({x, y, 0, {}});
  return points;
}

PathOp move(double x, double y) { return {PathOp::MOVE, {x, y}}; }
PathOp line(double x, double y) { return {PathOp::LINE, {x, y}}; }


}  // namespace

// The box runs from the smallest to the largest coordinate: x from 10 to 30 gives width 20, y from
// 50 to 100 gives height 50. The returned pointer must be the very one passed in, not an equal
// copy.
TEST(Line, PathJoinsPointsAndBoxSpansThem) {
  Canvas canvas(40, 120);
  auto renderer = Line::create(Values::create(10));
  auto points = points_at({{10, 100}, {20, 50}, {30, 80}});
  EXPECT_EQ(renderer->draw_line(points, canvas.ctx, fixed_layout()), points);
  EXPECT_EQ(path_of(canvas.ctx), (std::vector<PathOp>{move(10, 100), line(20, 50), line(30, 80)}));
  const BoundingBox box = renderer->get_bounding_box();
  EXPECT_EQ(box.x, 10);
  EXPECT_EQ(box.y, 50);
  EXPECT_EQ(box.width, 20);
  EXPECT_EQ(box.height, 50);
}

// Out of area means x below -200, and a NaN y makes a gap. After a run out of area the first point
// back inside is passed over: in the first case -100 is missing and the line goes from -300
// straight to 0. When nothing follows that point, as with 20 in the third case, only a bare move
// is left at the end.
TEST(Line, PathsAroundOutOfAreaPointsAndGaps) {
  const double nan = NAN;
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    std::vector<PathOp> path;
  };
  // Cairo folds consecutive moves into one.
  const std::vector<Case> cases = {
      {"out of area", {{-300, 1}, {-100, 2}, {0, 3}, {60, 4}}, {move(-300, 1), line(0, 3), line(60, 4)}},
      {"a run out of area", {{-500, 1}, {-400, 2}, {-300, 3}, {0, 4}, {10, 5}}, {move(-500, 1), line(-300, 3), line(10, 5)}},
      {"back out of area breaks the line", {{0, 1}, {10, 2}, {-300, 3}, {20, 4}}, {move(0, 1), line(10, 2), line(-300, 3), move(-300, 3)}},
      {"limit itself is in the area", {{-200, 1}, {-100, 2}}, {move(-200, 1), line(-100, 2)}},
      // The pen stays on the oldest point and joins the last point out of area out of sight.
      {"several points out of area",
       {{-400, 1}, {-300, 2}, {-100, 3}, {0, 4}, {60, 5}},
       {move(-400, 1), line(-300, 2), line(0, 4), line(60, 5)}},
      {"out of area after a gap",
       {{-500, 1}, {-450, nan}, {-400, 3}, {-300, 4}, {-100, 5}, {0, 6}},
       {move(-400, 3), line(-300, 4), line(0, 6)}},
      {"single point", {{5, 5}}, {move(5, 5)}},
      {"gap in the middle", {{0, 1}, {10, nan}, {20, 3}, {30, 4}}, {move(20, 3), line(30, 4)}},
      {"gap first", {{0, nan}, {10, 2}, {20, 3}}, {move(10, 2), line(20, 3)}},
      {"gap last", {{0, 1}, {10, 2}, {20, nan}}, {move(0, 1), line(10, 2)}},
  };
  for (const Case& c : cases) {
    // draw_line leaves its path on the context, so each case needs a fresh canvas or it would also
    // read the path of the case before.
    Canvas canvas(10, 10);
    auto points = Points::create();
    for (const auto& [x, y] : c.points) points->add({x, y, 0, {}});
    Line::create(Values::create(10))->draw_line(points, canvas.ctx, fixed_layout());
    EXPECT_EQ(path_of(canvas.ctx), c.path) << c.name;
    // Cairo keeps an error as a lasting status on the object, so one look after drawing is enough
    // to notice it.
    EXPECT_EQ(canvas.ctx->get_target()->get_status(), CAIRO_STATUS_SUCCESS) << c.name;
  }
}

TEST(Line, PointsOutOfAreaPaintAsIfThePenMovedAlongThem) {
  // Drawn another way: the pen moved from point to point and the segment from the last
  // point out of area to the point after the first one in the area.
  const double ys[] = {40, 10, 35, 25, 30};
  // The first two lie beyond -200 and -150 is the first one inside, so the expected path below
  // uses the indices 1, 3 and 4.
  const double xs[] = {-600, -400, -150, 30, 90};
  Canvas drawn(100, 50), expected(100, 50);
  auto points = Points::create();
  for (int i = 0; i < 5; ++i) points->add({xs[i], ys[i], 0, {}});
  auto renderer = Line::create(Values::create(10));
  renderer->get_line()->set_width(3);
  renderer->draw_line(points, drawn.ctx, fixed_layout());
  drawn.ctx->stroke();
  // The same style object sets up both contexts, so a differing pixel can only come from the path.
  renderer->get_line()->configure(expected.ctx);
  expected.ctx->move_to(xs[1], ys[1]);
  expected.ctx->line_to(xs[3], ys[3]);
  expected.ctx->line_to(xs[4], ys[4]);
  expected.ctx->stroke();
  for (int x = 0; x < 100; ++x) {
    // ASSERT leaves the test at the first differing pixel instead of reporting up to 5000 of them.
    for (int y = 0; y < 50; ++y) ASSERT_EQ(drawn.at(x, y).alpha, expected.at(x, y).alpha) << x << ", " << y;
  }
  // At x = 10 the segment from (-400, 10) to (30, 25) is at y = 24.3, and a width of 3 covers row
  // 24 fully. Without this check two empty canvases would also pass.
  EXPECT_EQ(expected.at(10, 24).alpha, 255) << "the comparison looks at a painted line";
}

TEST(Line, DrawStrokesTheBufferInTheLineStyle) {
  Canvas canvas(400, 300);
  auto config = fixed_layout();
  auto values = Values::create(10);
  // Value timestamps are in milliseconds, while GLib returns microseconds.
  const double now = static_cast<double>(g_get_real_time() / 1000);
  for (int i = 0; i < 4; ++i) values->add({now - 20000 + i * 5000, 40});  // a flat line at y = 180
  auto renderer = Line::create(values);
  renderer->get_line()->set_color(rgba(1, 0, 0, 1));
  renderer->get_line()->set_width(3);
  renderer->draw(canvas.ctx, config);
  // A width of 3 around y = 180 spans 178.5 to 181.5, so row 180 is fully covered and row 190
  // stays empty.
  EXPECT_EQ(canvas.at(300, 180).red, 255);
  EXPECT_EQ(canvas.at(300, 180).alpha, 255);
  EXPECT_EQ(canvas.at(300, 190).alpha, 0);
  EXPECT_EQ(canvas.ctx->get_line_width(), 3) << "the style stays on the context";
  EXPECT_FALSE(canvas.ctx->has_current_point()) << "stroke consumes the path";
}

TEST(Line, NonFiniteValuesLeaveAGapAndLaterValuesDraw) {
  Canvas canvas(400, 300);
  auto values = Values::create(10);
  const double now = static_cast<double>(g_get_real_time() / 1000);
  const double values_in[] = {40, NAN, INFINITY, 40, 40};
  // NaN and infinity sit between a lone first value and two last ones. Only the last two can form
  // a segment, and bridging the gap would put ink at x = 280.
  for (int i = 0; i < 5; ++i) values->add({now - 20000 + i * 5000, values_in[i]});
  auto renderer = Line::create(values);
  renderer->get_line()->set_width(2);
  renderer->draw(canvas.ctx, fixed_layout());
  EXPECT_EQ(canvas.ctx->get_target()->get_status(), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(canvas.at(370, 180).alpha, 255) << "the values after the gap are drawn";
  EXPECT_EQ(canvas.at(280, 180).alpha, 0) << "no segment across the gap";
}

TEST(Line, HiddenLineDrawsNothingAndKeepsItsBox) {
  Canvas canvas(400, 300);
  auto values = Values::create(10);
  values->add({static_cast<double>(g_get_real_time() / 1000), 10});
  auto renderer = Line::create(values);
  // A made-up box, so that a draw which recomputed it before checking visibility would show.
  renderer->bounding_box = {1, 2, 3, 4};
  renderer->set_visible(false);
  renderer->draw(canvas.ctx, fixed_layout());
  EXPECT_EQ(renderer->get_bounding_box().x, 1);
  EXPECT_EQ(canvas.at(379, 255).alpha, 0);
}

TEST(Line, InvisibleStyleDrawsWithTheContextsStyle) {
  Canvas canvas(40, 40);
  canvas.ctx->set_source_rgba(0, 0, 1, 1);
  canvas.ctx->set_line_width(4);
  auto renderer = Line::create(Values::create(10));
  // This hides the style, not the renderer: the path is still built, but colour and width stay as
  // the caller set them on the context.
  renderer->get_line()->set_visible(false);
  renderer->draw_line(points_at({{0, 20}, {40, 20}}), canvas.ctx, fixed_layout());
  canvas.ctx->stroke();
  // The context's width of 4 covers y 18 to 22 and so reaches row 21; the default width of 1 would
  // end at 20.5.
  EXPECT_EQ(canvas.at(20, 21).blue, 255);
  EXPECT_EQ(canvas.ctx->get_line_width(), 4);
}

TEST(Line, DebugOutlineIsStrokedInTheLineStyleBeforeTheLine) {
  Canvas canvas(60, 60);
  auto renderer = Line::create(Values::create(10));
  renderer->get_line()->set_color(rgba(0, 1, 0, 1));
  {
    // The inner block limits the debug object's life to this one draw_line call.
    DebugOutlines debug;
    renderer->draw_line(points_at({{10, 10}, {50, 40}}), canvas.ctx, fixed_layout());
  }
  EXPECT_EQ(canvas.at(10, 30).green, 255) << "left edge of the box (10, 10, 40, 30)";
  // The outline must be stroked before the line is laid out. Otherwise its rectangle would still
  // be in the path here, and the caller's stroke would paint it again.
  EXPECT_EQ(path_of(canvas.ctx), (std::vector<PathOp>{move(10, 10), line(50, 40)}));
}

TEST(SerieRenderer, DefaultsAndNotifications) {
  auto renderer = Line::create(Values::create(1));
  EXPECT_TRUE(renderer->get_visible());
  EXPECT_EQ(renderer->get_bounding_box().width, 0);
  EXPECT_EQ(renderer->get_line()->get_width(), 1.0);
  EXPECT_TRUE(same_color(renderer->get_line()->get_color(), rgba(1, 1, 1, 1)));
  EXPECT_FALSE(renderer->get_line()->dash);

  int main_color = 0, visible = 0, line = 0;
  renderer->property_main_color().signal_changed().connect([&] { ++main_color; });
  renderer->property_visible().signal_changed().connect([&] { ++visible; });
  renderer->property_line().signal_changed().connect([&] { ++line; });
  // White is already the default colour, yet setting it notifies, whereas setting visible or line
  // to the value it already has does not.
  renderer->set_main_color(rgba(1, 1, 1, 1));
  renderer->set_visible(true);
  renderer->set_line(renderer->get_line());
  EXPECT_EQ(main_color, 1);
  EXPECT_EQ(visible + line, 0);
  renderer->set_main_color(rgba(0.25, 0.5, 0.75, 1));
  EXPECT_TRUE(same_color(renderer->get_line()->get_color(), rgba(0.25, 0.5, 0.75, 1)));
  renderer->set_line(Path::create(2, rgba(0, 0, 0, 1), true));
  // Still one after two colour changes: recolouring the Path in place does not count as a change
  // of the line property.
  EXPECT_EQ(line, 1);

  GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(renderer->gobj()), "main-color");
  ASSERT_NE(spec, nullptr);
  EXPECT_TRUE(spec->flags & G_PARAM_DEPRECATED);
}

// The limit is strict: -200 itself is inside and anything below it is out, while a y of 900 or
// -900 makes no difference.
TEST(SerieRenderer, OutOfAreaLooksOnlyAtX) {
  const std::vector<std::pair<Point, bool>> cases = {
      {{-200, 0, 0, {}}, false}, {{-200.000001, 0, 0, {}}, true}, {{-500, 900, 0, {}}, true}, {{50, -900, 0, {}}, false}};
  for (const auto& [point, out] : cases) EXPECT_EQ(SerieRenderer::is_out_of_area(point), out) << point.x;
}
