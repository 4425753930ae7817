/*
 * Checks how StaticPoints converts named values into pixel points. The name is looked up in the
 * config's categories to get a position and hence x, while the value alone decides y. One point
 * comes out per value, in list order, even for unknown names or unusable numbers. With the shared
 * config the area runs from x 20 to 20 pixels before the full width, and the zero line is at y 280
 * with 2.5 pixels per unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "category_config.hpp"
#include "log_capture.hpp"
#include <ondrel/projection/points.hpp>
#include <ondrel/static/static_points.hpp>

using namespace Ondrel;
using namespace Ondrel::Static;
using Ondrel::Testing::category_config;
using Ondrel::Testing::LogCapture;
using Ondrel::Testing::names;

namespace {

Glib::RefPtr<StaticValues> named(std::vector<NamedValue> list) {
  auto values = StaticValues::create();
  for (const NamedValue& value : list) values->add(value);
  return values;
}

// Collects the x of each point in order. Going through operator-> yields the raw pointer, which is
// then dereferenced for the loop.
std::vector<double> xs(const Glib::RefPtr<StaticPoints>& points) {
  std::vector<double> out;
  for (const Point& point : *points.operator->()) out.push_back(point.x);
  return out;
}

// Debug lines without their "file.cpp:LINE: " prefix; checks the prefix on the way.
std::vector<std::string> debug_lines(const LogCapture& log) {
  // Unlike a filter, this keeps an entry for every debug message, so a stray message from another
  // file fails the test instead of vanishing.
  static const std::regex prefix("^static_points\\.cpp:[0-9]+: ");
  std::vector<std::string> out;
  for (const std::string& message : log.messages(G_LOG_LEVEL_DEBUG)) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(message, match, prefix)) << message;
    out.push_back(match.suffix());
  }
  return out;
}

using Xs = std::vector<double>;

}  // namespace

TEST(StaticPoints, PlacesEachValueAtItsCategory) {
  struct Case {
    const char* what;
    std::vector<Glib::ustring> categories;
    int width;
    std::vector<NamedValue> values;
    Xs expected;
  };
  // The step is the area width over the number of gaps, cut to whole pixels: 360 / 2 = 180, and
  // 361 / 2 is 180 as well. An unknown name falls back to position 0, so "sun" shares x 20 with
  // "mon". In the "exact bytes" case "MON" matches neither category and lands there too.
  const std::vector<Case> cases = {
      {"evenly spread", {"mon", "tue", "wed"}, 400, {{"mon", 1}, {"tue", 1}, {"wed", 1}}, {20, 200, 380}},
      {"spacing truncated", {"mon", "tue", "wed"}, 401, {{"wed", 1}}, {380}},
      {"buffer order", {"P", "Q", "R"}, 400, {{"R", 10}, {"P", 5}}, {380, 20}},
      {"unknown name", {"mon", "tue", "wed"}, 400, {{"sun", 1}}, {20}},
      {"first of repeated names", {"tue", "mon", "tue"}, 400, {{"tue", 1}}, {20}},
      {"exact bytes", {"Mon", "mon"}, 400, {{"mon", 1}, {"MON", 1}}, {380, 20}},
      {"one category", {"only"}, 400, {{"only", 1}, {"other", 2}}, {20, 20}},
  };
  for (const Case& c : cases) {
    auto points = StaticPoints::create(named(c.values), category_config(names(c.categories), c.width));
    EXPECT_EQ(xs(points), c.expected) << c.what;
  }
}

TEST(StaticPoints, WithoutCategoriesEveryValueSitsAtTheLeftEdge) {
  // A missing list and an empty one have to behave alike, with no search and no division by a gap
  // count.
  for (auto list : {std::shared_ptr<std::vector<Glib::ustring>>(), names({})}) {
    auto points = StaticPoints::create(named({{"a", 1}, {"b", 2}}), category_config(list));
    EXPECT_EQ(xs(points), (Xs{20, 20}));
  }
}

TEST(StaticPoints, ValuesProjectAsOnTheRealTimeChart) {
  // P and Q appear twice with different values. Each entry keeps a point of its own, so names are
  // not merged.
  auto points = StaticPoints::create(named({{"P", 10}, {"Q", 30}, {"R", 20}, {"P", 0}, {"Q", -4}}),
                                     category_config(names({"P", "Q", "R"})));
  ASSERT_EQ(points->get_size(), 5);
  const double ys[] = {255, 205, 230, 280, 290};
  for (std::size_t i = 0; i < points->size(); ++i) {
    const Point& point = points->get(i);
    EXPECT_EQ(point.y, ys[i]);
    // Height is 280 - y, so it is 25 for the value 10, zero for 0 and negative (-10) for the value
    // -4.
    EXPECT_EQ(point.y + point.height, 280) << "height reaches down to the zero line";
    EXPECT_EQ(point.data.timestamp, 0);
    EXPECT_EQ(point.data.value, 0);
  }
  // The bounds are in pixels, where y grows downwards: the lower bound 205 belongs to the largest
  // value, 30, and the upper bound 290 to the smallest, -4.
  EXPECT_EQ(points->get_bounds()->get_lower(), 205);
  EXPECT_EQ(points->get_bounds()->get_upper(), 290);
  EXPECT_EQ(points->get_realtime_delta(), 0);
}

TEST(StaticPoints, EmptyListGivesNoPoints) {
  auto points = StaticPoints::create(StaticValues::create(), category_config(names({"a"})));
  EXPECT_EQ(points->get_size(), 0);
  // With no points the bounds stay unset rather than becoming zero, so callers have to test for a
  // bound before reading it.
  EXPECT_FALSE(points->get_bounds()->has_lower());
  EXPECT_EQ(points->get_realtime_delta(), 0);
}

TEST(StaticPoints, EveryOneOfManyCategoriesHasItsOwnPlace) {
  // Past 255 a narrow position counter would wrap and never reach the end of the list.
  auto list = names({});
  for (int i = 0; i < 300; ++i) list->push_back("c" + std::to_string(i));
  auto values = StaticValues::create();
  for (const Glib::ustring& name : *list) values->add({name, 1});
  auto config = category_config(list, 640);  // 600 pixels: 2 per category
  auto points = StaticPoints::create(values, config);
  ASSERT_EQ(points->size(), 300u);
  // 600 pixels over 299 gaps is cut to 2, which places the last point at 20 + 598 = 618.
  for (std::size_t i = 0; i < points->size(); ++i) EXPECT_EQ(points->get(i).x, 20 + 2.0 * i) << i;
}

TEST(StaticPoints, LogsTheSearchAndThePositionOfEachValue) {
  auto config = category_config(names({"mon", "tue", "wed"}));
  LogCapture log;
  StaticPoints::create(named({{"tue", 30}, {"sun", 10}}), config);
  // A name that is found logs three lines, an unknown one two, as "Found" is missing. For tue, x
  // is 20 + 1 * 180 = 200 and y is 280 - 2.5 * 30 = 205. WIDTH reports the full width, not the 360
  // pixels of the area.
  EXPECT_EQ(debug_lines(log), (std::vector<std::string>{
                                  "Found category tue at pos 1",
                                  "WIDTH 400",
                                  "category tue at pos 1 (200.000000,205.000000) (width_between_each_points = 180) "
                                  "ratio: 6.000000",
                                  "WIDTH 400",
                                  "category sun at pos 0 (20.000000,255.000000) (width_between_each_points = 180) "
                                  "ratio: 6.000000",
                              }));
}

TEST(StaticPoints, NamesAreDataNeverFormats) {
  const Glib::ustring format_like = "%s%n";
  // These two bytes are not valid UTF-8. They still have to match their category and reach the log
  // unaltered.
  const Glib::ustring invalid_utf8 = std::string("\xff\xfe", 2);
  auto config = category_config(names({"x", format_like, invalid_utf8}));
  LogCapture log;
  auto points = StaticPoints::create(named({{format_like, 1}, {invalid_utf8, 1}}), config);
  EXPECT_EQ(xs(points), (Xs{200, 380}));
  const std::vector<std::string> lines = debug_lines(log);
  // Both names are found, so there are three lines for each and the second "Found" is at index 3.
  // The count must hold before the lines are indexed.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Found category %s%n at pos 1");
  EXPECT_EQ(lines[3], "Found category \xff\xfe at pos 2");
}

TEST(StaticPoints, UnusableValuesBecomeGaps) {
  auto points = StaticPoints::create(named({{"a", NAN}, {"b", INFINITY}, {"a", 1e300}, {"b", 4}}),
                                     category_config(names({"a", "b"})));
  ASSERT_EQ(points->size(), 4u);
  EXPECT_TRUE(is_gap(points->get(0)));
  EXPECT_TRUE(is_gap(points->get(1)));
  EXPECT_FALSE(is_gap(points->get(2)));
  // Large values go up the screen, towards negative y, hence the minus sign.
  EXPECT_EQ(points->get(2).y, -Points::kMaxCoordinate) << "huge values are clamped";
  // The value 4 lies at 280 - 10 = 270. The clamped point is far above it, and the gaps do not
  // widen the bounds.
  EXPECT_EQ(points->get_bounds()->get_upper(), 270);
}

TEST(StaticPoints, MissingArgumentsAreRefused) {
  LogCapture log;
  // The config is valid here even without categories, so the refusal is due to the missing values.
  EXPECT_FALSE(StaticPoints::create({}, category_config(nullptr)));
  EXPECT_FALSE(StaticPoints::create(StaticValues::create(), {}));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 2);
}
