/*
 * Checks a line drawn with a filled area beneath it, both as the path Cairo holds and as pixels.
 * The line's path has to survive its stroke, because the area appends its closing edges to that
 * same path, down to the bottom edge at y = 280, and sets the fill colour. Some tests feed exact
 * points to the two stages by hand, others go through LineArea::draw with values projected by a
 * layout. A NaN height marks a gap, which splits the fill into separate runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas.hpp"
#include "layouts.hpp"
#include "log_capture.hpp"
#include "path_dump.hpp"
#include "placed_values.hpp"
#include <ondrel/renderers/area.hpp>
#include <ondrel/renderers/line_area.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

// The third field is the height above the bottom edge at 280, so a point at y = 100 gets 180. A
// NaN y makes both fields NaN, which is how the tests write a gap.
Glib::RefPtr<Points> points_at(const std::vector<std::pair<double, double>>& xy) {
  auto points = Points::create();
  for (const auto& [x, y] : xy) points->add({x, y, 280 - y, {}});
  return points;
}

PathOp move(double x, double y) { return {PathOp::MOVE, {x, y}}; }
PathOp line(double x, double y) { return {PathOp::LINE, {x, y}}; }
PathOp close() { return {PathOp::CLOSE, {}}; }

// Works only while the source is a plain colour: for another kind of pattern the cast gives null.
Gdk::RGBA source_of(const Cairo::RefPtr<Cairo::Context>& ctx) {
  double r = 0, g = 0, b = 0, a = 0;
  Cairo::RefPtr<Cairo::SolidPattern>::cast_dynamic(ctx->get_source())->get_rgba(r, g, b, a);
  return rgba(r, g, b, a);
}

// The alpha Cairo stores for a paint at opacity `alpha`: the same pixel drawn another way.
int painted_alpha(double alpha) {
  Canvas reference(1, 1);
  reference.ctx->set_source_rgba(1, 0, 0, alpha);
  reference.ctx->paint();
  return reference.at(0, 0).alpha;
}

// What LineArea::draw does after projecting, on points given exactly.
void draw_line_area(const Glib::RefPtr<LineArea>& renderer, const Glib::RefPtr<Points>& points, Canvas& canvas) {
  auto config = fixed_layout();
  renderer->draw_line(points, canvas.ctx, config);
  // A plain stroke would clear the path and leave the area nothing to extend.
  canvas.ctx->stroke_preserve();
  Area::create(points, renderer->get_main_color(), renderer->get_area_alpha())->draw(canvas.ctx, config);
}

}  // namespace

TEST(LineArea, ClosesTheLineDownToTheBottomEdge) {
  Canvas canvas(40, 300);
  auto renderer = LineArea::create(Values::create(10));
  renderer->get_line()->set_color(rgba(1, 0, 0, 1));
  draw_line_area(renderer, points_at({{10, 100}, {20, 50}, {30, 80}}), canvas);
  // Cairo drops a line to the current point and the last line back to the subpath's start,
  // and marks the start of the closed subpath with a move.
  EXPECT_EQ(path_of(canvas.ctx), (std::vector<PathOp>{move(10, 100), line(20, 50), line(30, 80), line(30, 280),
                                                      line(10, 280), close(), move(10, 100)}));
  EXPECT_TRUE(same_color(source_of(canvas.ctx), rgba(1, 0, 0, 0.1)));

  // Drawing the area only prepares the path and the colour; the fill is up to the caller.
  canvas.ctx->fill();
  const Canvas::Pixel inside = canvas.at(20, 200);
  EXPECT_EQ(inside.red, 255);
  EXPECT_EQ(inside.alpha, painted_alpha(0.1));
  // The polygon spans x 10 to 30 and ends at y = 280. Pixel 30 covers 30 to 31 and row 280 starts
  // at the edge, so both lie just outside.
  for (auto [x, y] : {std::pair{9, 200}, {30, 200}, {20, 280}, {20, 45}}) {
    EXPECT_EQ(canvas.at(x, y).alpha, 0) << x << ", " << y;
  }
  EXPECT_EQ(canvas.at(10, 279).alpha, inside.alpha) << "the corner pixels of the polygon";
  EXPECT_EQ(canvas.at(29, 279).alpha, inside.alpha);
}

TEST(LineArea, GapsSplitTheFillIntoRunsClosedOnTheirOwn) {
  const double nan = NAN;
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    std::vector<PathOp> area;  // what Area appends to the line's path, as Cairo keeps it
    std::vector<std::pair<int, int>> filled, empty;
  };
  // The newest run is still the current subpath, so two lines and a close finish it. An older run
  // gets a subpath of its own: down from its last point, along the bottom and up to its first.
  // Under Cairo's winding rule this combines with the run's line, which a fill closes by a
  // straight edge. In the first case (20, 130) lies above the V, where the two turn in opposite
  // directions and cancel out, while (15, 200) lies in the closing subpath alone and is filled.
  const std::vector<Case> cases = {
      {"gap between a V and a rise",
       {{10, 100}, {20, 150}, {30, 100}, {40, nan}, {50, 200}, {60, 100}},
       {line(60, 280), line(50, 280), close(),  //
        move(30, 100), line(30, 280), line(10, 280), line(10, 100), close(), move(30, 100)},
       {{15, 200}, {25, 200}, {55, 250}},
       {{20, 130}, {40, 250}, {45, 250}}},
      {"gaps at both ends",
       {{0, nan}, {10, 100}, {20, 100}, {30, nan}},
       {line(20, 280), line(10, 280), close(), move(10, 100)},
       {{15, 200}},
       {{5, 200}, {25, 200}}},
      {"a lone point between gaps closes to nothing",
       {{10, 100}, {20, 100}, {30, nan}, {40, 100}, {50, nan}},
       {line(40, 280), close(),  //
        move(20, 100), line(20, 280), line(10, 280), line(10, 100), close(), move(20, 100)},
       {{15, 200}},
       {{40, 200}, {30, 200}}},
      {"only gaps", {{10, nan}, {20, nan}}, {}, {}, {{15, 200}}},
      // The run's line starts left of the out-of-area limit: its outline must still meet it.
      {"older run opening with points far left",
       {{-5000, 100}, {-250, 250}, {50, 150}, {100, 150}, {200, 150}, {250, nan}, {300, 150}, {350, 150}},
       {line(350, 280), line(300, 280), close(),  //
        move(200, 150), line(200, 280), line(-5000, 280), line(-5000, 100), close(), move(200, 150)},
       {{10, 185}, {10, 270}, {150, 200}, {320, 200}},
       {{10, 160}, {10, 172}, {40, 160}, {250, 200}}},
  };
  for (const Case& c : cases) {
    Canvas canvas(400, 300);
    auto renderer = LineArea::create(Values::create(10));
    renderer->get_line()->set_width(0.5);
    auto points = points_at(c.points);
    renderer->draw_line(points, canvas.ctx, fixed_layout());
    // Counted before the area is drawn, so that the comparison below sees only the operations the
    // area adds.
    const std::size_t line_ops = path_of(canvas.ctx).size();
    Area::create(points, rgba(0, 0, 1, 1), 1)->draw(canvas.ctx, fixed_layout());
    const std::vector<PathOp> path = path_of(canvas.ctx);
    EXPECT_EQ(std::vector<PathOp>(path.begin() + static_cast<long>(line_ops), path.end()), c.area) << c.name;
    canvas.ctx->fill();
    for (auto [x, y] : c.filled) EXPECT_EQ(canvas.at(x, y).alpha, 255) << c.name << " at " << x << ", " << y;
    for (auto [x, y] : c.empty) EXPECT_EQ(canvas.at(x, y).alpha, 0) << c.name << " at " << x << ", " << y;
  }
}

TEST(LineArea, DrawStrokesTheLineThenFillsAtAreaAlphaWhateverTheLineAlpha) {
  struct Case {
    double line_alpha, area_alpha;
    int stroke_only, both;  // pixel alpha on the line, and where line and fill meet
  };
  // A flat line at y = 180 of width 2: rows 179 and 180, the fill from row 180 down.
  const std::vector<Case> cases = {{1, 0.1, 255, 255}, {0.5, 0.1, 128, 140}, {1, 0.3, 255, 255}};
  for (const Case& c : cases) {
    const int fill_only = painted_alpha(c.area_alpha);
    Canvas canvas(120, 300);
    auto config = slow_layout(100);
    auto renderer = LineArea::create(values_at(100, {{40, 40}, {70, 40}, {100, 40}}));
    renderer->get_line()->set_color(rgba(1, 0, 0, c.line_alpha));
    renderer->get_line()->set_width(2);
    renderer->set_area_alpha(c.area_alpha);
    renderer->draw(canvas.ctx, config);
    EXPECT_EQ(canvas.at(70, 179).alpha, c.stroke_only) << c.line_alpha;
    EXPECT_EQ(canvas.at(70, 180).alpha, c.both) << c.line_alpha;
    EXPECT_EQ(canvas.at(70, 200).alpha, fill_only) << c.line_alpha;
    EXPECT_EQ(canvas.at(70, 200).red, 255);
    EXPECT_EQ(canvas.at(40, 279).alpha, fill_only);
    // One pixel beyond each side: left of x = 40, right of x = 100, below the bottom edge at 280,
    // and above the stroke.
    for (auto [x, y] : {std::pair{39, 200}, {100, 200}, {70, 280}, {70, 177}}) {
      EXPECT_EQ(canvas.at(x, y).alpha, 0) << x << ", " << y;
    }
    EXPECT_TRUE(same_color(source_of(canvas.ctx), rgba(1, 0, 0, c.area_alpha))) << "the fill colour stays";
    EXPECT_FALSE(canvas.ctx->has_current_point()) << "the fill consumes the path";
    EXPECT_NEAR(renderer->get_bounding_box().x, 40, 1e-3);
    EXPECT_NEAR(renderer->get_bounding_box().width, 60, 1e-3);
  }
}

TEST(LineArea, InvisibleStyleStrokesInTheContextsStyleAndFillsInTheLineColour) {
  Canvas canvas(120, 300);
  // An invisible style does not apply its own colour and width, so the stroke takes this blue and
  // the width 2 from the context. The fill still uses the green of the style.
  canvas.ctx->set_source_rgba(0, 0, 1, 1);
  canvas.ctx->set_line_width(2);
  auto renderer = LineArea::create(values_at(100, {{40, 40}, {100, 40}}));
  renderer->get_line()->set_color(rgba(0, 1, 0, 1));
  renderer->get_line()->set_visible(false);
  renderer->draw(canvas.ctx, slow_layout(100));
  EXPECT_EQ(canvas.at(70, 179).blue, 255);
  EXPECT_EQ(canvas.at(70, 179).alpha, 255);
  EXPECT_EQ(canvas.at(70, 200).green, 255);
  EXPECT_EQ(canvas.at(70, 200).alpha, painted_alpha(0.1));
}

TEST(LineArea, PaintsNothingWhenHiddenEmptyOrASinglePoint) {
  struct Case {
    const char* name;
    Glib::RefPtr<Values> values;
    bool hidden, keeps_box;
  };
  // A hidden or empty line returns before its box is touched, whereas a single point still gets a
  // new box although it paints nothing.
  const std::vector<Case> cases = {{"hidden", values_at(100, {{40, 40}, {100, 40}}), true, true},
                                   {"empty", Values::create(5), false, true},
                                   {"single point", values_at(100, {{100, 40}}), false, false}};
  for (const Case& c : cases) {
    Canvas canvas(120, 300);
    auto renderer = LineArea::create(c.values);
    // A stroke 4 wide cannot slip between the samples below, which are 3 pixels apart.
    renderer->get_line()->set_width(4);
    // Recognisable values, so that an untouched box can be told from a newly computed one.
    renderer->bounding_box = {1, 2, 3, 4};
    renderer->set_visible(!c.hidden);
    renderer->draw(canvas.ctx, slow_layout(100));
    for (int x = 0; x < 120; x += 3) {
      for (int y = 0; y < 300; y += 3) ASSERT_EQ(canvas.at(x, y).alpha, 0) << c.name << " at " << x << ", " << y;
    }
    EXPECT_EQ(renderer->get_bounding_box().x == 1, c.keeps_box) << c.name;
  }
}

TEST(LineArea, AreaAlphaNotifiesOnChangeOnly) {
  auto renderer = LineArea::create(Values::create(1));
  EXPECT_EQ(renderer->get_area_alpha(), 0.1);
  int notified = 0;
  renderer->property_area_alpha().signal_changed().connect([&] { ++notified; });
  // The default is 0.1 already, so setting it again must stay silent.
  renderer->set_area_alpha(0.1);
  EXPECT_EQ(notified, 0);
  renderer->set_area_alpha(0.4);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(renderer->get_area_alpha(), 0.4);
}

TEST(LineArea, MissingArgumentsAreRefused) {
  Canvas canvas(10, 10);
  LogCapture log;
  EXPECT_FALSE(LineArea::create({}));
  EXPECT_FALSE(Area::create({}, rgba(1, 1, 1, 1), 0.5));
  auto renderer = LineArea::create(values_at(100, {{100, 40}}));
  renderer->draw({}, fixed_layout());
  renderer->draw(canvas.ctx, {});
  auto area = Area::create(points_at({{1, 1}}), rgba(1, 1, 1, 1), 0.5);
  area->draw({}, fixed_layout());
  area->draw(canvas.ctx, {});
  // One message for each refused call: the two factories, then two draws of the renderer and two
  // of the area, each lacking first the context and then the config.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 6);
  EXPECT_FALSE(canvas.ctx->has_current_point());
}

TEST(Area, DrawIgnoresVisibleAndKeepsAnEmptyBox) {
  Canvas canvas(40, 300);
  auto area = Area::create(points_at({{10, 100}, {30, 100}}), rgba(0, 0, 1, 0.5), 0.3);
  int notified = 0;
  area->property_visible().signal_changed().connect([&] { ++notified; });
  // An area starts out visible, so this is no change.
  area->set_visible(true);
  EXPECT_EQ(notified, 0);
  area->set_visible(false);
  EXPECT_EQ(notified, 1);
  area->draw(canvas.ctx, fixed_layout());
  // No line was drawn before, so the whole path is the area's own: five operations up to the
  // close, and the move that Cairo adds after it.
  EXPECT_EQ(path_of(canvas.ctx).size(), 6u) << "drawn although hidden";
  EXPECT_TRUE(same_color(source_of(canvas.ctx), rgba(0, 0, 1, 0.3))) << "the colour's own alpha is ignored";
  const BoundingBox box = area->get_bounding_box();
  EXPECT_EQ(box.x + box.y + box.width + box.height, 0);
}

TEST(Area, EmptyPointsLeaveTheContextAloneAndNaNAlphaPaintsNothing) {
  Canvas canvas(40, 300);
  canvas.ctx->set_source_rgba(0, 1, 0, 1);
  canvas.ctx->move_to(1, 1);
  Area::create(Points::create(), rgba(1, 0, 0, 1), 0.5)->draw(canvas.ctx, fixed_layout());
  // The move made beforehand must survive: without points the area neither extends nor clears a
  // path it finds, and it leaves the source colour alone.
  EXPECT_EQ(path_of(canvas.ctx), (std::vector<PathOp>{move(1, 1)}));
  EXPECT_TRUE(same_color(source_of(canvas.ctx), rgba(0, 1, 0, 1)));

  // Drops the pending move, so that the next area starts from an empty path.
  canvas.ctx->begin_new_path();
  Area::create(points_at({{10, 100}, {30, 100}}), rgba(1, 0, 0, 1), NAN)->draw(canvas.ctx, fixed_layout());
  // The NaN alpha arrives at the context as 0, so the fill below runs normally and leaves the
  // canvas blank.
  EXPECT_EQ(source_of(canvas.ctx).get_alpha(), 0);
  canvas.ctx->fill();
  EXPECT_EQ(canvas.at(20, 200).alpha, 0);
}
