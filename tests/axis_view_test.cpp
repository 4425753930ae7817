#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "canvas.hpp"
#include "ink.hpp"
#include <ondrel/chart/chart.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::ink_box;

namespace {

constexpr double kHeadRoom = static_cast<double>(1.118f);

int64_t now_ms() { return g_get_real_time() / 1000; }

// A 400 x 300 chart with fixed padding 20 (drawing area x 20..380, y 20..280, 60 seconds
// at 6 pixels per second) that draws only its one line.
struct LineChart {
  LineChart() : chart(layout()) {
    serie = Serie::create("line", Line::create(Values::create(100)));
    serie->set_main_color(rgba(1, 0.5, 0, 1));
    serie->get_line()->set_width(1);
    chart.add_serie(serie);
    chart.get_grid()->set_visible(false);
    chart.get_background()->set_visible(false);
    chart.get_legend()->set_visible(false);
  }

  static std::shared_ptr<Config> layout() {
    auto config = Config::create();
    config->set_width(400);
    config->set_height(300);
    config->padding.smart = AutoPadding::NONE;
    return config;
  }

  // A spike 50 s ago, then 10 and 20 over the last 40 s.
  void hold_spike_then_small_values(int64_t newest) {
    serie->add_with_timestamp(1000, newest - 50000);
    for (int i = 40; i >= 0; i -= 5) serie->add_with_timestamp(i % 10 == 0 ? 10 : 20, newest - 1000 * i);
  }

  Canvas frame() {
    Canvas canvas(400, 300);
    chart.render(canvas.ctx);
    return canvas;
  }

  const YAxis& axis() const { return *chart.config->y_axis; }

  Chart chart;
  Glib::RefPtr<Serie> serie;
};

}  // namespace

TEST(AxisView, ByDefaultTheScaleKeepsEveryValueEverShown) {
  LineChart line;
  const int64_t now = now_ms();
  line.hold_spike_then_small_values(now);
  line.chart.set_span_end(static_cast<double>(now + 15000));  // the spike is out of view
  line.frame();
  EXPECT_FALSE(line.axis().get_follows_view());
  EXPECT_DOUBLE_EQ(line.axis().get_ratio(), 260 / (kHeadRoom * 1000));
}

TEST(AxisView, FollowingTheViewScalesToTheValuesShown) {
  LineChart line;
  line.chart.config->y_axis->set_follows_view(true);
  const int64_t now = now_ms();
  line.hold_spike_then_small_values(now);

  line.chart.set_span_end(static_cast<double>(now));
  line.frame();
  EXPECT_DOUBLE_EQ(line.axis().get_ratio(), 260 / (kHeadRoom * 1000)) << "the spike is in view";

  // Once the spike has left, 20 is drawn at 1 / 1.118 of the height: y 47.4.
  line.chart.set_span_end(static_cast<double>(now + 15000));
  const Canvas canvas = line.frame();
  EXPECT_DOUBLE_EQ(line.axis().get_ratio(), 260 / (kHeadRoom * 20));
  EXPECT_EQ(line.axis().ticks.values, (std::vector<float>{0, 4, 8, 12, 16, 20}));
  // Right of the segment that comes in from the spike; the joins reach a little further.
  const auto ink = ink_box(canvas, 60, 20, 380, 280);
  ASSERT_TRUE(ink);
  EXPECT_NEAR(ink->y0, 47, 3);
  EXPECT_NEAR(ink->y1, 280 - 260 / (kHeadRoom * 2), 3);

  // A value stamped out of order is found all the same, and widens the scale at once.
  line.serie->add_with_timestamp(30, now - 20000);
  line.frame();
  EXPECT_DOUBLE_EQ(line.axis().get_ratio(), 260 / (kHeadRoom * 30));
}

TEST(AxisView, SmallChangesHoldTheScaleAndLargeOnesMoveIt) {
  auto axis = YAxis::create();
  axis->update_bounds(1000);
  axis->update_view(0, 10);
  axis->update(260);
  EXPECT_DOUBLE_EQ(axis->get_ratio(), 260 / (kHeadRoom * 1000)) << "ignored while the axis does not follow";

  axis->set_follows_view(true);
  struct Step {
    double lowest, highest;
    double spanned_lowest, spanned_highest;
  };
  const std::vector<Step> steps = {
      {0, 10, 0, 10},
      {1, 9, 0, 10},      // 10% of the span inside: held
      {0, 7, 0, 7},       // 30% inside: narrowed
      {0, 7.5, 0, 7.5},   // outside: widened at once
      {-3, 7.5, -3, 7.5}, // below 0 too
      {-2.5, 7, -3, 7.5},
      {NAN, NAN, -3, 7.5}, // nothing in view: held
  };
  for (const Step& s : steps) {
    axis->update_view(s.lowest, s.highest);
    axis->update(260);
    const double span = kHeadRoom * (s.spanned_highest - s.spanned_lowest);
    EXPECT_DOUBLE_EQ(axis->get_ratio(), 260 / span) << s.lowest << " " << s.highest;
    EXPECT_DOUBLE_EQ(axis->get_bottom_value(), kHeadRoom * s.spanned_lowest) << s.lowest << " " << s.highest;
  }

  axis->set_follows_view(false);
  axis->update(260);
  EXPECT_DOUBLE_EQ(axis->get_ratio(), 260 / (kHeadRoom * 1000)) << "back to every value";
  EXPECT_EQ(axis->get_bottom_value(), 0);
}
