/*
 * Checks the layout of the two chart axes by their numbers, with nothing drawn. The YAxis tests
 * feed values through update_bounds(), which keeps the extremes and lays out ticks for the upper
 * one, then mostly call update(height), which sets the ratio in pixels per value and the value at
 * the bottom edge. Ratio and bottom are therefore read after update(), while ticks for positive
 * values can be read before it. With fixed_max set, the top of the scale comes from it instead of
 * from the values.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <ondrel/layout/x_axis.hpp>
#include <ondrel/layout/y_axis.hpp>

using namespace Ondrel;

namespace {

// The running sum ends on `to` itself only if rounding does not carry it past, so the calls use
// steps that a float holds exactly, such as 0.5 or 2e8; the list with steps of 0.2 is written out
// instead. `step` must be above 0, or the loop would not reach its end.
std::vector<float> range(float from, float to, float step) {
  std::vector<float> out;
  for (float v = from; v <= to; v += step) out.push_back(v);
  return out;
}

std::vector<float> ticks_for(double upper) {
  auto axis = YAxis::create();
  axis->update_bounds(upper);
  return axis->ticks.values;
}

}  // namespace

TEST(XAxis, RatioIsPixelsPerSecond) {
  auto axis = XAxis::create();
  EXPECT_EQ(axis->get_ratio(), 6.0);
  axis->set_tick_interval(2.5f);
  axis->set_tick_length(10);
  // 10 pixels a tick over 2.5 seconds a tick.
  EXPECT_EQ(axis->get_ratio(), 4.0);
  EXPECT_EQ(axis->axis->get_width(), 0.5);
  EXPECT_DOUBLE_EQ(axis->lines->get_color().get_alpha(), 0.2);
}

TEST(YAxis, AutomaticTicksOfTheWorkedValues) {
  using List = std::vector<float>;
  // Ticks run from 0 to the first multiple of the step at or above the value: 42 with a step of 10
  // ends at 50, 101 with a step of 40 ends at 120. For 0.5 and 0 there are none.
  const std::vector<std::pair<double, List>> cases = {
      {1, {0, 0.2f, 0.4f, 0.6f, 0.8f, 1}},
      {3, range(0, 3, 0.5f)},
      {7, range(0, 7, 1)},
      {10, range(0, 10, 2)},
      {15, {0, 4, 8, 12, 16}},
      {42, range(0, 50, 10)},
      {65, range(0, 70, 10)},
      {99.3, range(0, 100, 20)},
      {101, {0, 40, 80, 120}},
      {250, range(0, 300, 50)},
      {0.5, {}},
      {0, {}},
      {1e9, range(0, 1e9f, 2e8f)},
  };
  for (const auto& [upper, expected] : cases) {
    const List ticks = ticks_for(upper);
    ASSERT_EQ(ticks.size(), expected.size()) << upper;
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_FLOAT_EQ(ticks[i], expected[i]) << upper;
  }
}

TEST(YAxis, TicksFollowTheUpperBoundOnly) {
  auto axis = YAxis::create();
  EXPECT_TRUE(axis->ticks.values.empty());
  EXPECT_EQ(axis->get_ratio(), 1.0);
  axis->update_bounds(42);
  EXPECT_EQ(axis->ticks.values, range(0, 50, 10));
  axis->set_tick_interval(5);  // used only with fixed_max
  // -3 becomes the lower bound, yet the ticks stay those of 42: ticks below 0 come with update(),
  // which this test does not call.
  EXPECT_TRUE(axis->update_bounds(-3));
  EXPECT_EQ(axis->ticks.values, range(0, 50, 10));
  EXPECT_EQ(axis->get_bounds()->get_lower(), -3);
}

TEST(YAxis, ValuesBelowZeroExtendTheAxisDownwards) {
  const double t = static_cast<double>(1.118f);
  struct Case {
    std::vector<double> values;
    std::vector<float> ticks;
    double bottom;  // the value at the bottom edge
    double span;    // the values the height covers
  };
  // For -7.5 and 5 the bottom is -7.5 * 1.118 = -8.385, so the tick at -8 fits and one at -12
  // would not. The span is 12.5 * 1.118 = 13.975, but the ticks go on to 8, above the top edge at
  // 5.59.
  const std::vector<Case> cases = {
      // From 0 up: 0 stays on the bottom edge, exactly.
      {{0, 42}, range(0, 50, 10), 0, t * 42},
      {{3, 100}, range(0, 100, 20), 0, t * 100},
      // Round ticks on both sides of 0, down to the head room below the lowest value.
      {{-7.5, 5}, {-8, -4, 0, 4, 8}, -7.5 * t, 12.5 * t},
      {{-50, 150}, range(-40, 160, 40), -50 * t, 200 * t},
      // Only negative values: 0 on the top edge.
      {{-5}, {-5, -4, -3, -2, -1, 0, 1}, -5 * t, 5 * t},
      {{-100, -20}, range(-100, 20, 20), -100 * t, 100 * t},
  };
  for (const Case& c : cases) {
    auto axis = YAxis::create();
    for (const double value : c.values) axis->update_bounds(value);
    axis->update(260);
    const std::vector<float>& ticks = axis->ticks.values;
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.values.front();
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_FLOAT_EQ(ticks[i], c.ticks[i]) << c.values.front();
    EXPECT_DOUBLE_EQ(axis->get_bottom_value(), c.bottom) << c.values.front();
    EXPECT_DOUBLE_EQ(axis->get_ratio(), 260 / c.span) << c.values.front();
    // EXPECT_DOUBLE_EQ lets a few units in the last place pass; with 0 at the bottom the ratio has
    // to match to the bit.
    if (c.bottom == 0) {
      EXPECT_EQ(axis->get_ratio(), 260 / c.span) << "exactly the scale of an axis from 0";
    }
  }
}

TEST(YAxis, FixedMaxKeepsTheTopAndTheBottomFollowsNegativeValues) {
  auto axis = YAxis::create();
  axis->fixed_max = 100;
  axis->set_tick_interval(20);
  axis->update_bounds(-30);
  axis->update(260);
  // Head room is added below the lowest value only: the bottom is -33.54 and the top stays at 100,
  // which makes 133.54 values over 260 pixels. A tick at -40 would lie below the bottom.
  const double bottom = -30 * static_cast<double>(1.118f);
  EXPECT_DOUBLE_EQ(axis->get_bottom_value(), bottom);
  EXPECT_DOUBLE_EQ(axis->get_ratio(), 260 / (100 - bottom));
  EXPECT_EQ(axis->ticks.values, range(-20, 100, 20));
}

TEST(YAxis, FixedMaxSetsTicksAndRatio) {
  auto axis = YAxis::create();
  axis->fixed_max = 100;
  axis->update_bounds(5);
  // With the interval left at its default the next tick would be 120, past fixed_max.
  EXPECT_EQ(axis->ticks.values, (std::vector<float>{0, 60}));
  axis->update(260);
  EXPECT_DOUBLE_EQ(axis->get_ratio(), 2.6);

  axis->fixed_max = 1;
  axis->set_tick_interval(0.1f);
  EXPECT_EQ(axis->get_ticks().values.size(), 10u) << "accumulated 0.1 passes 1 at the eleventh tick";
}

TEST(YAxis, RatioLeavesHeadRoomAboveTheLargestValue) {
  auto axis = YAxis::create();
  axis->update(260);
  EXPECT_EQ(axis->get_ratio(), 1.0) << "no value yet";
  axis->update_bounds(100);
  axis->update(260);
  EXPECT_NEAR(axis->get_ratio(), 260 / (static_cast<double>(1.118f) * 100), 1e-6);
  // 260 / 111.8 is about 2.3256 pixels a value, so 100 is drawn 232.56 pixels up and some 27 stay
  // free above it.
  EXPECT_NEAR(axis->get_ratio() * 100, 232.56, 0.01);
}

TEST(YAxis, RatioStaysFiniteForUnusableDivisors) {
  struct Case {
    double upper;
    std::optional<double> fixed_max;
  };
  // A span of 0 cannot be divided by, and 260 / 5e-324 overflows to infinity. A fixed_max of 0,
  // below 0 or NaN is no usable top either, and each of these falls back to a ratio of 1.
  const std::vector<Case> cases = {{0, {}}, {5e-324, {}}, {10, 0.0}, {10, -4.0}, {10, NAN}};
  for (const Case& c : cases) {
    auto axis = YAxis::create();
    axis->update_bounds(c.upper);
    axis->fixed_max = c.fixed_max;
    axis->update(260);
    EXPECT_EQ(axis->get_ratio(), 1.0) << c.upper;
  }
  auto negative_height = YAxis::create();
  negative_height->update_bounds(100);
  negative_height->update(-25);
  EXPECT_LT(negative_height->get_ratio(), 0) << "a negative drawing height passes through";
}

TEST(YAxis, ExtremeValuesKeepTheAxisSaneAndLaterValuesCount) {
  const double inf = std::numeric_limits<double>::infinity();
  // A refused value must leave no trace: 42 afterwards gives the same ticks and scale as on a new
  // axis.
  for (const double bad : {inf, -inf, static_cast<double>(NAN)}) {
    auto axis = YAxis::create();
    EXPECT_FALSE(axis->update_bounds(bad));
    EXPECT_FALSE(axis->get_bounds()->has_upper());
    axis->update_bounds(42);
    axis->update(260);
    EXPECT_EQ(axis->ticks.values, range(0, 50, 10));
    EXPECT_NEAR(axis->get_ratio(), 260 / (static_cast<double>(1.118f) * 42), 1e-9);
  }
  // Ticks are floats, and 1e308 is far beyond FLT_MAX, so a tick merely converted from such a
  // bound would be infinite.
  for (const double huge : {1e12, 3.3e15, 1e30, static_cast<double>(FLT_MAX), 1e308, -1e308}) {
    auto axis = YAxis::create();
    axis->update_bounds(huge);
    axis->update(260);
    EXPECT_TRUE(std::isfinite(axis->get_ratio())) << huge;
    EXPECT_LE(axis->ticks.values.size(), 20u) << huge;
    for (const float tick : axis->ticks.values) EXPECT_TRUE(std::isfinite(tick)) << huge;
  }
  auto big = YAxis::create();
  big->update_bounds(3e12);
  // back() on an empty list is undefined, hence the ASSERT.
  ASSERT_FALSE(big->ticks.values.empty());
  EXPECT_GE(big->ticks.values.back(), 3e12f) << "large values still get round ticks";
}

TEST(YAxis, FixedMaxTicksAreBoundedWhateverTheInterval) {
  // Steps of 0, -1 or NaN do not lead up to 1e12, and steps of 1 would take 1e12 ticks; the cap
  // has to end the list in each case, with at least one tick in it.
  for (const float interval : {0.0f, -1.0f, NAN, 1e-30f, 1.0f}) {
    auto axis = YAxis::create();
    axis->fixed_max = 1e12;
    axis->set_tick_interval(interval);
    const auto ticks = axis->get_ticks().values;
    EXPECT_GE(ticks.size(), 1u);
    EXPECT_LE(ticks.size(), YAxis::kMaxTicks);
  }
}

TEST(YAxis, MaxDisplayedValue) {
  auto axis = YAxis::create();
  EXPECT_EQ(axis->get_max_displayed_value(), "");
  axis->set_unit("ms");
  EXPECT_EQ(axis->get_max_displayed_value(), "ms");
  axis->set_unit("");
  axis->update_bounds(1);
  EXPECT_EQ(axis->get_max_displayed_value(), "0.80") << "ties go to the later tick";
  auto hundred = YAxis::create("ms");
  hundred->update_bounds(100);
  EXPECT_EQ(hundred->get_max_displayed_value(), "100ms");
}
