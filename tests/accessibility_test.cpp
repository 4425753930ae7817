/*
 * Checks what assistive technology is told about charts through ATK: the chart role, a name joined
 * from the serie names, and a description of the values. The description follows a draw with some
 * delay, so each test queues a draw and runs the main loop until the text differs from an earlier
 * one before comparing it. The real-time tests share a paused chart with fixed data; the category
 * test builds its own.
 */
#include <atk/atk.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main_loop.hpp"
#include "shown_widget.hpp"
#include <ondrel/chart/chart.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/threshold_line.hpp>
#include <ondrel/static/static_chart.hpp>
#include <ondrel/static/static_line.hpp>

using namespace Ondrel;
using Ondrel::Testing::iterate_until;
using Ondrel::Testing::ShownWidget;

namespace {

// 12:00:07.9 local time on some day.
constexpr double kEnd = 1781870407900.0;

std::shared_ptr<Config> layout(const char* unit) {
  auto config = Config::create();
  config->padding.smart = AutoPadding::NONE;
  config->y_axis->set_unit(unit);
  return config;
}

AtkObject* accessible_of(Gtk::Widget& widget) { return gtk_widget_get_accessible(widget.gobj()); }

// ATK gives null while no description is set; it becomes "", which the tests pass as the text to
// wait away from.
std::string description_of(Gtk::Widget& widget) {
  const char* text = atk_object_get_description(accessible_of(widget));
  return text ? text : "";
}

std::string name_of(Gtk::Widget& widget) {
  const char* text = atk_object_get_name(accessible_of(widget));
  return text ? text : "";
}

// Draws `widget` and runs the main loop until its description differs from `before`.
bool description_changes(Gtk::Widget& widget, const std::string& before) {
  widget.queue_draw();
  return iterate_until([&] { return description_of(widget) != before; }, 3000);
}

// A paused 400 x 300 real-time chart (drawing area x 20..380, 60 s in view) with two
// lines in percent and a threshold line.
struct LiveChart {
  LiveChart() : chart(layout("%")) {
    load = Serie::create("load", Line::create(Values::create(100)));
    idle = Serie::create("idle", Line::create(Values::create(100)));
    chart.add_serie(load);
    chart.add_serie(idle);
    chart.add_serie(Serie::create("limit", ThresholdLine::create(75)));
    const int64_t end = static_cast<int64_t>(kEnd);
    // 12.5 lies 70 s back, out of view.
    for (const auto& [value, age] : std::vector<std::pair<double, int64_t>>{{12.5, 70000}, {30, 50000}, {80, 30000}, {55.5, 1000}}) {
      load->add_with_timestamp(value, end - age);
    }
    // A fixed end keeps the expected text independent of when the test runs.
    chart.set_span_end(kEnd);
    shown = std::make_unique<ShownWidget>(chart, 400, 300);
  }

  Chart chart;
  // Declared after the chart, so it is destroyed before the chart it shows.
  std::unique_ptr<ShownWidget> shown;
  Glib::RefPtr<Serie> load;
  Glib::RefPtr<Serie> idle;
};

}  // namespace

TEST(ChartAccessibility, IsAChartNamedAfterItsSeriesAndDescribesWhatIsInView) {
  LiveChart live;
  Chart& chart = live.chart;
  EXPECT_EQ(atk_object_get_role(accessible_of(chart)), ATK_ROLE_CHART);
  ASSERT_TRUE(description_changes(chart, ""));
  EXPECT_EQ(name_of(chart), "load, idle, limit");
  // The view starts 60 s before the end, so 12.5 is left out and the lowest is 30, not 12.5; the
  // latest is 55.5, stamped 1 s before the end. The time drops its fraction, 7.9 s reading as 07.
  // The threshold line appears in the name but not here.
  EXPECT_EQ(description_of(chart),
            "Paused at 12:00:07, 60 seconds in view. load: latest 55.50%, lowest 30%, highest 80%. "
            "idle: no values in view.");

  // At most once a second: a change right after shows within a second, not at once.
  const std::string before = description_of(chart);
  const gint64 changed_at = g_get_monotonic_time();
  live.idle->set_visible(false);
  chart.queue_draw();
  ASSERT_TRUE(live.shown->draws_again());
  EXPECT_EQ(description_of(chart), before) << "not yet";
  ASSERT_TRUE(description_changes(chart, before));
  // Half a second rather than a whole one, because the limit runs from the previous update, which
  // came before changed_at.
  EXPECT_GE(g_get_monotonic_time() - changed_at, G_USEC_PER_SEC / 2);
  EXPECT_EQ(description_of(chart),
            "Paused at 12:00:07, 60 seconds in view. load: latest 55.50%, lowest 30%, highest 80%. idle: hidden.");
}

TEST(ChartAccessibility, TheApplicationsOwnNameStays) {
  LiveChart live;
  Chart& chart = live.chart;
  ASSERT_TRUE(description_changes(chart, ""));
  chart.get_accessible()->set_name("CPU load");
  // Another serie would alter a name made from the series, so this gives the chart a reason to
  // replace "CPU load".
  live.chart.add_serie(Serie::create("later", Line::create(Values::create(4))));
  // Waiting for the new description makes sure the accessible was refreshed; without it the name
  // could be read too early to prove anything.
  ASSERT_TRUE(description_changes(chart, description_of(chart)));
  EXPECT_EQ(name_of(chart), "CPU load");
}

TEST(CategoryChartAccessibility, DescribesEachSeriesValuePerCategory) {
  Static::StaticChart chart(layout("h"));
  chart.set_categories(std::make_shared<std::vector<Glib::ustring>>(std::vector<Glib::ustring>{"mon", "tue", "wed"}));
  auto visits = Static::StaticSerie::create("visits", Static::StaticLine::create(Static::StaticValues::create()));
  auto orders = Static::StaticSerie::create("orders", Static::StaticLine::create(Static::StaticValues::create()));
  visits->add("mon", 10);
  visits->add("wed", 2.5);
  orders->add("tue", 3);
  chart.add_serie(visits);
  chart.add_serie(orders);
  ShownWidget shown(chart, 400, 300);
  EXPECT_EQ(atk_object_get_role(accessible_of(chart)), ATK_ROLE_CHART);
  ASSERT_TRUE(description_changes(chart, ""));
  EXPECT_EQ(name_of(chart), "visits, orders");
  // A category without a value reads as a dash, not as 0, and categories keep the chart's order.
  // Whole values have no decimals, while 2.5 gets two.
  EXPECT_EQ(description_of(chart), "visits: mon 10h, tue \u2014, wed 2.50h. orders: mon \u2014, tue 3h, wed \u2014.");
}
