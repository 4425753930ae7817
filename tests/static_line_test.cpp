/*
 * Checks how StaticLine turns named values into a cairo path, a stroke and a bounding box.
 * StaticPoints first maps values to pixels, then draw_line adds them to the context's path, and
 * draw also strokes that path. Tests that call draw_line can therefore read the path back, while
 * tests that call draw have to look at pixels. With the shared config the categories span x
 * 20..380, and a value v lies at y = 280 - 2.5 * v, so 10 gives 255 and 30 gives 205.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include "debug_outlines.hpp"
#include "canvas.hpp"
#include "category_config.hpp"
#include "log_capture.hpp"
#include <ondrel/static/static_line.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Static;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::category_config;
using Ondrel::Testing::LogCapture;
using Ondrel::Testing::names;

namespace {

// One path step with its end point. Equality is exact, which works because whole pixel coordinates
// survive cairo's fixed-point path storage unchanged.
struct Element {
  cairo_path_data_type_t type;
  double x, y;
  bool operator==(const Element& o) const { return type == o.type && x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const Element& e) {
  return out << (e.type == CAIRO_PATH_MOVE_TO ? "move" : e.type == CAIRO_PATH_LINE_TO ? "line" : "other") << "("
             << e.x << ", " << e.y << ")";
}

constexpr auto MOVE = CAIRO_PATH_MOVE_TO;
constexpr auto LINE = CAIRO_PATH_LINE_TO;

// Reads the current path without consuming it. Each element is a header entry followed by its
// points, and header.length counts both. For a move or a line the length is 2, so the point is the
// entry right after the header.
std::vector<Element> path_of(const Cairo::RefPtr<Cairo::Context>& ctx) {
  std::vector<Element> out;
  cairo_path_t* path = cairo_copy_path(ctx->cobj());
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& header = path->data[i];
    const cairo_path_data_t& point = path->data[i + header.header.length - 1];
    out.push_back({header.header.type, point.point.x, point.point.y});
  }
  // The copy belongs to the caller and has to be released here.
  cairo_path_destroy(path);
  return out;
}

// Keeps the order of the list and any repeated names, since the line is joined in that order.
Glib::RefPtr<StaticValues> named(std::vector<NamedValue> list) {
  auto values = StaticValues::create();
  for (const NamedValue& value : list) values->add(value);
  return values;
}

// Debug lines of the line renderer, without their "static_line.cpp:LINE: " prefix.
std::vector<std::string> line_messages(const LogCapture& log) {
  // Messages without this prefix are skipped, because StaticPoints logs debug lines of its own
  // into the same capture.
  static const std::regex prefix("^static_line\\.cpp:[0-9]+: ");
  std::vector<std::string> out;
  for (const std::string& message : log.messages(G_LOG_LEVEL_DEBUG)) {
    std::smatch match;
    if (std::regex_search(message, match, prefix)) out.push_back(match.suffix());
  }
  return out;
}

using Path_ = std::vector<Element>;
using Lines = std::vector<std::string>;

}  // namespace

TEST(StaticLine, JoinsTheCategoriesAndLogsEachPoint) {
  auto config = category_config(names({"P", "Q", "R"}));
  auto line = StaticLine::create(named({{"P", 10}, {"Q", 30}, {"R", 20}}));
  Canvas canvas(400, 300);
  LogCapture log;
  line->draw_line(StaticPoints::create(line->get_values(), config), canvas.ctx, config);
  EXPECT_EQ(path_of(canvas.ctx), (Path_{{MOVE, 20, 255}, {LINE, 200, 205}, {LINE, 380, 230}}));
  // The first point is a plain move without a position. Later points count from 0, so the number
  // is the index of the point the segment starts from.
  EXPECT_EQ(line_messages(log), (Lines{"Draw point 20.000000, 255.000000",
                                       "Draw point 200.000000, 205.000000 as pos 0",
                                       "Draw point 380.000000, 230.000000 as pos 1"}));
  // The box spans the points themselves, not the stroke width: 380 - 20 = 360 wide and 255 - 205 =
  // 50 high.
  const BoundingBox box = line->get_bounding_box();
  EXPECT_EQ(box.x, 20);
  EXPECT_EQ(box.y, 205);
  EXPECT_EQ(box.width, 360);
  EXPECT_EQ(box.height, 50);
}

TEST(StaticLine, DrawStrokesTheLineInItsStyle) {
  auto config = category_config(names({"P", "Q", "R"}));
  auto line = StaticLine::create(named({{"P", 10}, {"Q", 30}, {"R", 20}}));
  line->get_line()->set_color(rgba(1, 0, 0, 1));
  line->get_line()->set_width(3);
  Canvas canvas(400, 300);
  line->draw(canvas.ctx, config);
  EXPECT_TRUE(path_of(canvas.ctx).empty()) << "the stroke consumed the path";
  // Halfway between (20, 255) and (200, 205) is (110, 230), so the stroke has to cover this pixel.
  // Row 260 is 30 lower, well outside a 3 pixel line.
  EXPECT_EQ(canvas.at(110, 230).red, 255) << "on the first segment";
  EXPECT_EQ(canvas.at(110, 230).alpha, 255);
  EXPECT_EQ(canvas.at(110, 260).alpha, 0) << "beside it";
  EXPECT_EQ(canvas.ctx->get_line_width(), 3);
}

TEST(StaticLine, JoinsInListOrderNotCategoryOrder) {
  auto config = category_config(names({"P", "Q", "R"}));
  auto line = StaticLine::create(named({{"R", 10}, {"P", 10}}));
  Canvas canvas(400, 300);
  line->draw_line(StaticPoints::create(line->get_values(), config), canvas.ctx, config);
  EXPECT_EQ(path_of(canvas.ctx), (Path_{{MOVE, 380, 255}, {LINE, 20, 255}}));
  // The width is signed and runs from the first point to the last: 20 - 380 = -360. Code that uses
  // the box has to cope with a negative width.
  EXPECT_EQ(line->get_bounding_box().width, -360);
}

TEST(StaticLine, OneValueOnlyMovesThePen) {
  auto config = category_config(names({"P"}));
  auto line = StaticLine::create(named({{"P", 10}}));
  Canvas canvas(400, 300);
  LogCapture log;
  line->draw_line(StaticPoints::create(line->get_values(), config), canvas.ctx, config);
  EXPECT_EQ(path_of(canvas.ctx), (Path_{{MOVE, 20, 255}}));
  EXPECT_EQ(line_messages(log), (Lines{"Draw point 20.000000, 255.000000"}));
  // Stroking a path that holds a lone move paints nothing, so a single value leaves no dot.
  canvas.ctx->stroke();
  EXPECT_EQ(canvas.at(20, 255).alpha, 0);
}

TEST(StaticLine, PointsFarLeftOnlyMoveThePen) {
  // A drawing area starting at -480 puts the first category beyond the out-of-area limit.
  auto config = category_config(names({"A", "B", "C"}));
  // Has to be set before the points are created, as their x comes from it. The step becomes (380 +
  // 480) / 2 = 430, which places A at -480, B at -50 and C at 380. A alone is left of the -200
  // limit, and the step from A to B adds no line.
  config->padding.left = -480;
  auto line = StaticLine::create(named({{"A", 10}, {"B", 10}, {"C", 10}}));
  Canvas canvas(400, 300);
  LogCapture log;
  line->draw_line(StaticPoints::create(line->get_values(), config), canvas.ctx, config);
  // Cairo folds the repeated move into one; the log shows the step.
  EXPECT_EQ(path_of(canvas.ctx), (Path_{{MOVE, -480, 255}, {LINE, 380, 255}}));
  EXPECT_EQ(line_messages(log), (Lines{"Draw point -480.000000, 255.000000", "#########################Out of area",
                                       "Draw point 380.000000, 255.000000 as pos 1"}));
}

TEST(StaticLine, HiddenOrEmptyDrawsNothingAndKeepsItsBox) {
  auto config = category_config(names({"P", "Q"}));
  auto line = StaticLine::create(named({{"P", 10}, {"Q", 30}}));
  Canvas canvas(400, 300);
  line->draw(canvas.ctx, config);
  const BoundingBox drawn = line->get_bounding_box();
  // Wipes the first drawing so that later ink can come from the next draws alone. The operator is
  // put back afterwards, or those draws would erase instead of paint.
  canvas.ctx->set_operator(Cairo::OPERATOR_CLEAR);
  canvas.ctx->paint();
  canvas.ctx->set_operator(Cairo::OPERATOR_OVER);

  line->set_visible(false);
  // If the hidden line were drawn, this value would put a point at (20, 180) and move the top of
  // the box from 205 to 180. Both are checked below.
  line->get_values()->add({"P", 40});
  line->draw(canvas.ctx, config);
  line->set_visible(true);
  line->get_values()->clear();
  line->draw(canvas.ctx, config);
  EXPECT_EQ(canvas.at(200, 200).alpha, 0);
  EXPECT_EQ(canvas.at(20, 180).alpha, 0);
  EXPECT_EQ(line->get_bounding_box().y, drawn.y);
  EXPECT_EQ(line->get_bounding_box().width, drawn.width);
}

TEST(StaticLine, DebugOutlineIsTheBoxInTheLineStyle) {
  auto config = category_config(names({"P", "Q", "R"}));
  auto line = StaticLine::create(named({{"P", 10}, {"Q", 30}, {"R", 20}}));
  line->get_line()->set_color(rgba(0, 0, 1, 1));
  {
    // Drawn before the DebugOutlines object exists, and on its own canvas so that no ink carries
    // over into the second half.
    Canvas canvas(400, 300);
    line->draw(canvas.ctx, config);
    EXPECT_EQ(canvas.at(300, 205).alpha, 0) << "no outline without ONDREL_DEBUG";
  }
  Ondrel::Testing::DebugOutlines debug("");
  Canvas canvas(400, 300);
  line->draw(canvas.ctx, config);
  // At x 300 the data line itself is at about y 219, between (200, 205) and (380, 230). Ink at row
  // 205 must therefore come from the outline.
  EXPECT_EQ(canvas.at(300, 205).blue, 255) << "top edge of the box (20, 205, 360, 50)";
  EXPECT_GT(canvas.at(300, 205).alpha, 0);
}

TEST(StaticLine, UnusableValuesLeaveTheContextUsable) {
  Ondrel::Testing::DebugOutlines debug("1");
  auto config = category_config(names({"P", "Q", "R"}));
  // One list has no finite value at all, the other starts with a gap before usable points.
  // Outlines are switched on so that the box made from such values is drawn too.
  for (auto values : {named({{"P", NAN}, {"Q", INFINITY}}), named({{"P", NAN}, {"Q", 30}, {"R", 20}})}) {
    Canvas canvas(400, 300);
    StaticLine::create(values)->draw(canvas.ctx, config);
    // A cairo error sticks to the context and would silence everything drawn after this line.
    EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
  }
}

TEST(StaticLine, HasNoMainColorProperty) {
  auto line = StaticLine::create(StaticValues::create());
  // Looks the property up on the class, where an unknown name gives null. The default style
  // checked below is a solid, visible, opaque white line of width 1.
  EXPECT_EQ(g_object_class_find_property(G_OBJECT_GET_CLASS(line->gobj()), "main-color"), nullptr);
  EXPECT_NE(g_object_class_find_property(G_OBJECT_GET_CLASS(line->gobj()), "line"), nullptr);
  const auto path = line->get_line();
  EXPECT_EQ(path->get_width(), 1.0);
  EXPECT_TRUE(same_color(path->get_color(), rgba(1, 1, 1, 1)));
  EXPECT_TRUE(path->get_visible());
  EXPECT_FALSE(path->dash);
}

TEST(StaticLine, OutOfAreaRuleAndNotifications) {
  // The limit is strict and concerns x alone: -200 is still inside, anything less is outside, and
  // the y of 900 or -900 makes no difference.
  EXPECT_FALSE(StaticSerieRenderer::is_out_of_area(Point{-200, 900, 0, {}}));
  EXPECT_TRUE(StaticSerieRenderer::is_out_of_area(Point{-200.000001, -900, 0, {}}));
  auto line = StaticLine::create(StaticValues::create());
  int visible = 0, style = 0;
  line->property_visible().signal_changed().connect([&] { ++visible; });
  line->property_line().signal_changed().connect([&] { ++style; });
  // Setting the value a property already has must not notify. The counters stay at 0 here and
  // reach 1 after the real changes below.
  line->set_visible(true);
  line->set_line(line->get_line());
  EXPECT_EQ(visible + style, 0);
  line->set_visible(false);
  line->set_line(Path::create(2, rgba(0, 0, 0, 1), true));
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(style, 1);
}

TEST(StaticLine, MissingArgumentsAreRefused) {
  auto config = category_config(names({"P"}));
  Canvas canvas(4, 4);
  LogCapture log;
  EXPECT_FALSE(StaticLine::create({}));
  auto line = StaticLine::create(named({{"P", 1}}));
  line->draw({}, config);
  line->draw(canvas.ctx, {});
  line->draw_line(StaticPoints::create(), canvas.ctx, config);
  // One critical message for each refused call: create without values, draw without a context,
  // draw without a config, and draw_line with an empty set of points.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 4);
  EXPECT_TRUE(path_of(canvas.ctx).empty());
}
