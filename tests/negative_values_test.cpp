#include <gtest/gtest.h>

#include <glib.h>

#include <memory>
#include <vector>

#include "canvas.hpp"
#include "ink.hpp"
#include "placed_values.hpp"
#include <ondrel/chart/grid.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/renderers/bar.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/line_area.hpp>
#include <ondrel/renderers/min_bound_line.hpp>
#include <ondrel/renderers/threshold_line.hpp>
#include <ondrel/static/static_points.hpp>
#include <ondrel/static/static_values.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

// The drawing area is x 20..380, y 20..280 (260 high). Values from -50 to 150 with a head
// room of 1.3 span -65..195, one pixel per unit: 0 lies at y 215, -50 at 265, 100 at 115.
constexpr double kZeroY = 215;

std::shared_ptr<Config> layout_from_minus_50_to_150() {
  auto config = slow_layout(380);
  config->y_axis->fixed_max.reset();
  config->y_axis->set_ratio_threshold(1.3f);
  config->y_axis->update_bounds(-50);
  config->y_axis->update_bounds(150);
  config->y_axis->update(260);
  return config;
}

// The painted rows of column `x`, top to bottom, as runs [first, last].
std::vector<std::pair<int, int>> painted_runs(const Canvas& canvas, int x) {
  return runs_of(inked_rows(canvas, x, 0, canvas.surface->get_height() - 1));
}

}  // namespace

TEST(NegativeValues, ZeroLiesWhereTheAxisPutsIt) {
  const auto config = layout_from_minus_50_to_150();
  EXPECT_NEAR(config->baseline_y(), kZeroY, 1e-4);
  EXPECT_NEAR(config->y_axis->get_ratio(), 1, 1e-6);

  // From 0 up the base is the bottom edge itself, not merely close to it.
  auto from_zero = slow_layout(380);
  from_zero->y_axis->fixed_max.reset();
  for (const double value : {0.0, 7.0, 120.0}) from_zero->y_axis->update_bounds(value);
  from_zero->y_axis->update(260);
  EXPECT_EQ(from_zero->baseline_y(), 280.0);
}

TEST(NegativeValues, BarsHangFromZero) {
  Canvas canvas(400, 300);
  auto bar = Bar::create(values_at(380, {{100, 100}, {160, -50}, {220, 100}}));
  bar->get_line()->set_color(rgba(0, 0, 1, 1));
  bar->draw(canvas.ctx, layout_from_minus_50_to_150());
  // The bar of -50 from 0 down to its value, the bar of 100 from its value down to 0.
  EXPECT_EQ(painted_runs(canvas, 140), (std::vector<std::pair<int, int>>{{215, 264}}));
  EXPECT_EQ(painted_runs(canvas, 200), (std::vector<std::pair<int, int>>{{115, 214}}));
  EXPECT_NEAR(bar->get_bounding_box().y, 115, 1e-3);
  EXPECT_NEAR(bar->get_bounding_box().height, 150, 1e-3);
}

TEST(NegativeValues, AreasFillTowardsZero) {
  Canvas canvas(400, 300);
  auto area = LineArea::create(values_at(380, {{100, -50}, {200, -50}, {240, 100}, {380, 100}}));
  area->get_line()->set_color(rgba(0, 0, 1, 1));
  area->set_area_alpha(1);
  area->draw(canvas.ctx, layout_from_minus_50_to_150());
  // Under 0 the fill lies between the value and 0 (the line adds a pixel at either end).
  const auto below = painted_runs(canvas, 150);
  ASSERT_EQ(below.size(), 1u);
  EXPECT_NEAR(below.front().first, kZeroY, 1);
  EXPECT_NEAR(below.front().second, 265, 1);
  // Above 0 between 0 and the value; nothing reaches the bottom edge.
  const auto above = painted_runs(canvas, 300);
  ASSERT_EQ(above.size(), 1u);
  EXPECT_NEAR(above.front().first, 115, 1);
  EXPECT_NEAR(above.front().second, kZeroY, 1);
  for (const int x : {150, 300}) EXPECT_FALSE(inked(canvas, x, 275)) << x;
}

TEST(NegativeValues, LinesAndReferenceLinesFollowTheAxis) {
  const auto config = layout_from_minus_50_to_150();
  struct Case {
    const char* name;
    Glib::RefPtr<SerieRenderer> renderer;
    int expected_y;
  };
  const std::vector<Case> cases = {
      {"line", Line::create(values_at(380, {{20, -30}, {380, -30}})), 245},
      {"threshold", ThresholdLine::create(-25), 240},
      {"lowest value", MinBoundLine::create(values_at(380, {{20, -40}, {200, 60}, {380, 10}})), 255},
  };
  for (const Case& c : cases) {
    Canvas canvas(400, 300);
    c.renderer->get_line()->set_color(rgba(0, 0, 1, 1));
    c.renderer->get_line()->set_width(1);
    c.renderer->draw(canvas.ctx, config);
    const auto runs = painted_runs(canvas, 300);
    ASSERT_FALSE(runs.empty()) << c.name;
    EXPECT_NEAR((runs.front().first + runs.back().second) / 2.0, c.expected_y, 1) << c.name;
  }
}

TEST(NegativeValues, ZeroStaysAGridLineWithTicksOnBothSides) {
  Canvas canvas(400, 300);
  const auto config = layout_from_minus_50_to_150();
  config->y_axis->axis->set_visible(false);
  config->y_axis->set_visible(false);
  config->x_axis->set_visible(false);
  config->x_axis->lines->set_visible(false);
  Grid::create()->draw(canvas.ctx, config);
  // Ticks every 40 from -40 to 160; -80 would lie below the bottom edge.
  const auto runs = painted_runs(canvas, 200);
  const std::vector<int> rows = {55, 95, 135, 175, 215, 255};
  ASSERT_EQ(runs.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(runs[i].first, rows[i], 1) << i;
  EXPECT_EQ(runs[4].first, static_cast<int>(kZeroY)) << "the 0 line";
}

TEST(NegativeValues, CategoryPointsShareTheAxis) {
  const auto config = layout_from_minus_50_to_150();
  auto values = Static::StaticValues::create();
  values->add({"a", -50});
  values->add({"b", 100});
  const auto points = Static::StaticPoints::create(values, config);
  ASSERT_EQ(points->size(), 2u);
  EXPECT_NEAR(points->get(0).y, 265, 1e-3);
  EXPECT_NEAR(points->get(1).y, 115, 1e-3);
}
