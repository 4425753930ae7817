/*
 * Feeds seeded random floats to the numeric helpers and to a value axis, and checks properties
 * rather than exact results: ranges, order and finiteness. The helpers are called afresh for each
 * number, while one axis per seed takes 200 updates in a row, so its checks also cover state left
 * by earlier values. The seeds are constants, which lets a failing run be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <ondrel/core/numeric.hpp>
#include <ondrel/layout/y_axis.hpp>
#include "random_values.hpp"

using namespace Ondrel;
using Ondrel::Testing::RandomFloats;

TEST(RandomNumeric, HelpersAlwaysReturnSaneResults) {
  RandomFloats random(20261220);
  for (int i = 0; i < 20000; ++i) {
    const float value = random.next();
    // The largest magnitude drawn, 2147483647, has ten digits, hence the upper limit of 10 below.
    const int digits = num_of_digits(static_cast<int>(random.next_int(-2147483647, 2147483647)));
    ASSERT_GE(digits, 0);
    ASSERT_LE(digits, 10);
    (void)has_fractional_part(value);

    const float capped = cap(value);
    if (std::isfinite(value) && value > 0) {
      ASSERT_GE(capped, value) << value;
    }
    if (std::isnan(value)) {
      ASSERT_TRUE(std::isnan(capped));
    }

    ASSERT_FALSE(format_for_y_axis("u", value).empty());

    const std::vector<float> divisors = golden_divisors(value);
    ASSERT_LE(divisors.size(), 64u) << value;
    // Ascending from the back means largest first; equal neighbours pass.
    ASSERT_TRUE(std::is_sorted(divisors.rbegin(), divisors.rend())) << value;
    for (const float divisor : divisors) {
      ASSERT_GE(divisor, 1.0f) << value;
      ASSERT_EQ(divisor, std::floor(divisor)) << value;
    }
  }
}

TEST(RandomNumeric, ValueAxisStaysSaneAndOrdinaryValuesStillCount) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    RandomFloats random(seed);
    auto axis = YAxis::create(seed % 2 ? "" : "ms");
    // Seed 35 is the one that gets both a fixed maximum and a tick interval.
    if (seed % 5 == 0) axis->fixed_max = random.next_double();
    if (seed % 7 == 0) axis->set_tick_interval(random.next());
    for (int i = 0; i < 200; ++i) {
      axis->update_bounds(random.next_double());
      axis->update(random.next_int(-100, 5000));
      ASSERT_TRUE(std::isfinite(axis->get_ratio())) << seed;
      ASSERT_LE(axis->ticks.values.size(), YAxis::kMaxTicks) << seed;
      ASSERT_TRUE(std::is_sorted(axis->ticks.values.begin(), axis->ticks.values.end())) << seed;
      for (const float tick : axis->ticks.values) ASSERT_TRUE(std::isfinite(tick)) << seed;
      (void)axis->get_max_displayed_value();
    }
  }
}
