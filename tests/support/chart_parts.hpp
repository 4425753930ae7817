#pragma once

#include <gtest/gtest.h>

#include <ondrel/chart/background.hpp>
#include <ondrel/chart/noop_legend.hpp>

namespace Ondrel::Testing {

/// Either chart's "grid", "background" and "legend" notify only when another object is
/// set, null included. `Grid` is the chart's grid type.
template <typename Grid, typename Chart>
void expect_parts_notify_only_for_another_object(Chart& chart) {
  int grid = 0, background = 0, legend = 0;
  chart.property_grid().signal_changed().connect([&] { ++grid; });
  chart.property_background().signal_changed().connect([&] { ++background; });
  chart.property_legend().signal_changed().connect([&] { ++legend; });

  chart.set_grid(chart.get_grid());
  chart.set_background(chart.get_background());
  chart.set_legend(chart.get_legend());
  EXPECT_EQ(grid + background + legend, 0);

  chart.set_grid(Grid::create());
  chart.set_background(Background::create());
  chart.set_legend(NoopLegend::create());
  chart.set_legend({});
  EXPECT_EQ(grid, 1);
  EXPECT_EQ(background, 1);
  EXPECT_EQ(legend, 2);
}

}  // namespace Ondrel::Testing
