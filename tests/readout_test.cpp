/*
 * Checks the hover readout of a time chart and of a category chart by feeding pointer moves to a
 * shown widget, then looking at both the data from get_readout() and the painted pixels. The pixel
 * checks compare a frame taken under the pointer with a frame taken after a leave event, so
 * whatever differs is the crosshair or the box. Most tests build their own TwoSeries, whose fixed
 * end time and fixed layout make each expected value and column computable by hand. The category
 * test borrows only the layout and supplies its own series.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "pixel_difference.hpp"
#include "shown_widget.hpp"
#include <ondrel/chart/chart.hpp>
#include <ondrel/renderers/bar.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/threshold_line.hpp>
#include <ondrel/static/static_chart.hpp>
#include <ondrel/static/static_line.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::box_where;
using Ondrel::Testing::differing_box;
using Ondrel::Testing::InkBox;
using Ondrel::Testing::same_pixel;
using Ondrel::Testing::ShownWidget;

namespace {

// 12:00:07.9 local time on some day.
constexpr double kEnd = 1781870407900.0;

// Turns milliseconds into the clock text expected as a readout title. The fraction of a second is
// dropped, not rounded: kEnd - 14916.67 ends in 392983.33 ms, so the second used is the one ending
// in 392.
std::string local_clock(double ms) {
  const time_t t = static_cast<time_t>(std::floor(ms / 1000));
  struct tm local {};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// A 400 x 300 chart (drawing area x 20..380, y 20..280, 6 pixels per second) paused at
// kEnd, with a line stamped every 2 s and bars every 5 s, in percent.
struct TwoSeries {
  TwoSeries() : chart(layout()), shown(chart, 400, 300) {
    line = Serie::create("load", Line::create(Values::create(100)));
    line->set_main_color(rgba(1, 0.5, 0, 1));
    bars = Serie::create("peak", Bar::create(Values::create(100)));
    bars->set_main_color(rgba(0, 0.6, 1, 1));
    chart.add_serie(line);
    chart.add_serie(bars);
    chart.add_serie(Serie::create("limit", ThresholdLine::create(75)));
    // Both series are stored oldest first and reach back 80 s, further than the 60 s in view. A
    // line value stamped s seconds before the end is 50 - s/2, so 14 s gives 43; a bar value is 4
    // - s/20, so 15 s gives 3.25.
    for (int i = 0; i <= 40; ++i) line->add_with_timestamp(10 + i, static_cast<int64_t>(kEnd) - 2000 * (40 - i));
    for (int i = 0; i <= 16; ++i) bars->add_with_timestamp(0.25 * i, static_cast<int64_t>(kEnd) - 5000 * (16 - i));
    chart.set_span_end(kEnd);
  }

  // Static so that the category test can reuse the same geometry without building the two series;
  // it then replaces the unit.
  static std::shared_ptr<Config> layout() {
    auto config = Config::create();
    config->set_width(400);
    config->set_height(300);
    config->padding.smart = AutoPadding::NONE;
    config->y_axis->set_unit("%");
    config->y_axis->fixed_max = 100;
    return config;
  }

  // What the widget paints with the pointer away (the paused chart's Live marker included).
  Canvas plain() {
    // The leave event stays in effect after the call, so a test that wants a readout afterwards
    // has to move the pointer again.
    shown.events.leave();
    return shown.widget_frame();
  }

  // Declared before shown because members are initialised in declaration order and shown is
  // constructed from chart.
  Chart chart;
  ShownWidget shown;
  Glib::RefPtr<Serie> line;
  Glib::RefPtr<Serie> bars;
};

}  // namespace

TEST(HoverReadout, ListsEachVisibleSeriesValueNearestThePointersTime) {
  TwoSeries two;
  // x 290.5 is 14.917 s before the end: the line's value stamped 14 s before (43), the
  // bars' stamped 15 s before (3.25).
  two.shown.events.move(290.5, 120);
  const std::optional<Readout> readout = two.chart.get_readout();
  ASSERT_TRUE(readout);
  // The time chart keeps the pointer's own x and titles the readout with the time under it, even
  // though the listed values were stamped up to a second away.
  EXPECT_EQ(readout->x, 290.5);
  EXPECT_EQ(readout->title, local_clock(kEnd - 14916.67));
  ASSERT_EQ(readout->entries.size(), 2u) << "the threshold line keeps no values";
  EXPECT_EQ(readout->entries[0].name, "load");
  EXPECT_EQ(readout->entries[0].value, 43);
  EXPECT_EQ(readout->entries[0].text, "43%");
  EXPECT_EQ(readout->entries[0].color.get_green(), 0.5);
  EXPECT_EQ(readout->entries[1].name, "peak");
  EXPECT_EQ(readout->entries[1].value, 3.25);
  EXPECT_EQ(readout->entries[1].text, "3.25%");

  two.bars->set_visible(false);
  // The drawing area ends at x 380, so 381 is just outside and 379 just inside, 1/6 s (166.67 ms)
  // before the end.
  two.shown.events.move(381, 120);
  EXPECT_FALSE(two.chart.get_readout()) << "right of the drawing area";
  two.shown.events.move(379, 120);
  ASSERT_EQ(two.chart.get_readout()->entries.size(), 1u) << "a hidden serie is not listed";
  EXPECT_EQ(two.chart.get_readout()->entries[0].value, 50) << "the newest value, stamped at the end";
  EXPECT_EQ(two.chart.get_readout()->title, local_clock(kEnd - 166.67));
}

TEST(HoverReadout, ASerieWithNothingInViewShowsNoValue) {
  TwoSeries two;
  // The view now runs from 60 to 120 s after kEnd, past the newest stamp. The entry is still
  // listed, with NaN as its value and a dash as its text.
  two.chart.set_span_end(kEnd + 120000);  // two minutes later: nothing stored is in view
  two.shown.events.move(100, 100);
  const std::optional<Readout> readout = two.chart.get_readout();
  ASSERT_TRUE(readout);
  EXPECT_TRUE(std::isnan(readout->entries[0].value));
  EXPECT_EQ(readout->entries[0].text, "\u2014");
}

TEST(HoverReadout, DrawsACrosshairAtThePointerAndABoxInsideTheWidget) {
  TwoSeries two;
  two.shown.events.move(200.5, 100);
  // The hovered frame has to be taken first, since plain() sends the pointer away.
  const Canvas hovered = two.shown.widget_frame();
  const Canvas plain = two.plain();
  // The crosshair runs down column 200 over the whole drawing area, beside the box.
  for (int y = 20; y < 280; y += 10) {
    if (y >= 100 && y < 170) continue;  // where the box may lie
    EXPECT_FALSE(same_pixel(hovered.at(200, y), plain.at(200, y))) << y;
    // Three columns to the left nothing may change, which keeps the crosshair narrow and the box
    // out of these rows.
    EXPECT_TRUE(same_pixel(hovered.at(197, y), plain.at(197, y))) << y;
  }
  EXPECT_TRUE(same_pixel(hovered.at(200, 10), plain.at(200, 10))) << "not above the drawing area";

  struct Case {
    double x, y;
    bool left_of_pointer, above_pointer;
  };
  // The box flips to the side with room: right and below near the top left corner, left and above
  // near the bottom right, left and below near the top right.
  for (const Case c : {Case{30, 30, false, false}, Case{375, 275, true, true}, Case{375, 30, true, false}}) {
    two.shown.events.move(c.x, c.y);
    const Canvas canvas = two.shown.widget_frame();
    // The box alone: what differs, the crosshair's column left out.
    const std::optional<InkBox> box = box_where(0, 0, 399, 299, [&](int x, int y) {
      return x != static_cast<int>(c.x) && !same_pixel(canvas.at(x, y), plain.at(x, y));
    });
    ASSERT_TRUE(box) << c.x << ", " << c.y;
    // x1 and y1 are the far edges, so being less than the pointer's position means the whole box
    // lies on that side.
    EXPECT_EQ(box->x1 < c.x, c.left_of_pointer) << c.x << ", " << c.y;
    EXPECT_EQ(box->y1 < c.y, c.above_pointer) << c.x << ", " << c.y;
    EXPECT_GT(box->x1 - box->x0, 60) << "the whole box, inside the widget";
    EXPECT_GT(box->y1 - box->y0, 30);
  }
}

TEST(HoverReadout, GoesWhenThePointerLeavesOrTheReadoutIsOff) {
  TwoSeries two;
  const Canvas plain = two.plain();
  two.shown.events.move(200, 100);
  ASSERT_TRUE(two.chart.get_readout());
  two.shown.events.leave();
  EXPECT_FALSE(two.chart.get_readout());
  // An empty result means the two frames match pixel for pixel, so neither crosshair nor box is
  // left behind.
  EXPECT_FALSE(differing_box(two.shown.widget_frame(), plain));

  int notified = 0;
  two.chart.property_hover_readout().signal_changed().connect([&] { ++notified; });
  // The readout is already on, so setting it to true changes nothing and must not notify; only the
  // switch to false counts.
  two.chart.set_hover_readout(true);
  EXPECT_EQ(notified, 0);
  two.chart.set_hover_readout(false);
  EXPECT_EQ(notified, 1);
  two.shown.events.move(200, 100);
  EXPECT_FALSE(two.chart.get_readout());
  EXPECT_FALSE(differing_box(two.shown.widget_frame(), plain));
}

TEST(CategoryHoverReadout, NamesTheNearestCategoryAndEachSeriesValueThere) {
  auto config = TwoSeries::layout();
  config->y_axis->set_unit(" visits");
  Static::StaticChart chart(config);
  // Three categories over x 20..380: at 20, 200 and 380.
  chart.set_categories(std::make_shared<std::vector<Glib::ustring>>(std::vector<Glib::ustring>{"mon", "tue", "wed"}));
  auto week = Static::StaticSerie::create("this week", Static::StaticLine::create(Static::StaticValues::create()));
  auto last = Static::StaticSerie::create("last week", Static::StaticLine::create(Static::StaticValues::create()));
  week->add("mon", 12);
  week->add("tue", 30);
  last->add("mon", 8.5);
  chart.add_serie(week);
  chart.add_serie(last);
  ShownWidget shown(chart, 400, 300);
  shown.events.leave();
  const Canvas plain = shown.widget_frame();

  shown.events.move(150, 200);  // nearer tue (200) than mon (20)
  const std::optional<Readout> readout = chart.get_readout();
  ASSERT_TRUE(readout);
  EXPECT_EQ(readout->title, "tue");
  // Unlike the time chart, x snaps from the pointer's 150 to the category at 200, which is 50
  // pixels away against 130 for the one at 20.
  EXPECT_EQ(readout->x, 200) << "the crosshair stands on the category";
  ASSERT_EQ(readout->entries.size(), 2u);
  EXPECT_EQ(readout->entries[0].text, "30 visits");
  EXPECT_EQ(readout->entries[1].name, "last week");
  EXPECT_EQ(readout->entries[1].text, "\u2014") << "no value for tue";
  const Canvas hovered = shown.widget_frame();
  // The painted line follows the snapped x: column 200 changes while the pointer's own column 150
  // does not.
  EXPECT_FALSE(same_pixel(hovered.at(200, 60), plain.at(200, 60)));
  EXPECT_TRUE(same_pixel(hovered.at(150, 60), plain.at(150, 60)));

  // With the first series hidden, the second moves up to entry 0. Its 8.5 is written with two
  // decimals, whereas the whole number 30 had none.
  week->set_visible(false);
  shown.events.move(25, 200);
  ASSERT_TRUE(chart.get_readout());
  EXPECT_EQ(chart.get_readout()->title, "mon");
  ASSERT_EQ(chart.get_readout()->entries.size(), 1u);
  EXPECT_EQ(chart.get_readout()->entries[0].text, "8.50 visits");
  shown.events.move(200, 290);
  EXPECT_FALSE(chart.get_readout()) << "below the drawing area";
}
