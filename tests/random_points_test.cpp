/*
 * Fills buffers with random values and timestamps in no particular order, projects them to points
 * and compares the points with the buffer they came from. The first test checks each point against
 * the value at the same index, then the bounds against the lowest and highest y it gathered on the
 * way. The second compares points pairwise to see that x follows time. Two generators run side by
 * side, one for values and one for timestamps, so every case is fixed by its seed except for the
 * current time.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "layouts.hpp"
#include <ondrel/projection/points.hpp>
#include "random_values.hpp"

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

// Timestamps around now: a few milliseconds to millennia in the past or the future, in
// any order, with the ends of the range a serie can be given and, rarely, non-finite ones.
class Timestamps {
public:
  explicit Timestamps(uint32_t seed) : engine_(seed) {}

  double next(double now) {
    // Three draws in twenty give the special values, the rest an offset from now. Drawing the
    // exponent evenly makes every power of ten equally likely: 3 gives one second, 14 about 3,170
    // years. Two offsets in three lie in the past.
    switch (engine_() % 20) {
      case 0: return static_cast<double>(INT64_MAX);
      case 1: return static_cast<double>(INT64_MIN);
      case 2: return engine_() % 2 ? NAN : -INFINITY;
      default: {
        const double offset = std::pow(10.0, std::uniform_real_distribution<double>(0, 14)(engine_));
        return now + (engine_() % 3 == 0 ? offset : -offset);
      }
    }
  }

private:
  std::mt19937 engine_;
};

// Equal, or both NaN.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

TEST(RandomPoints, EveryValueBecomesADrawablePointOrAGapInBufferOrder) {
  const double ratios[] = {2.5, 1e-3, 1e9};
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomFloats values_of(seed);
    Timestamps timestamps(seed);
    const std::shared_ptr<Config> config = fixed_layout(ratios[seed % 3]);
    const double ry = config->y_axis->get_ratio();
    auto values = Values::create(values_of.next_int(1, 300));
    // GLib returns microseconds; dividing by 1000 gives the milliseconds that the offsets are in.
    const double now = static_cast<double>(g_get_real_time() / 1000);
    const int count = values_of.next_int(1, 400);
    // This count is drawn separately from the number given to create, so the checks below go by
    // values->size() instead.
    for (int i = 0; i < count; ++i) values->add({timestamps.next(now), values_of.next_double()});

    const Glib::RefPtr<Points> points = Points::create(values, config);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), values->size());
    ASSERT_EQ(points->get_size(), static_cast<int>(values->size()));
    double lowest = HUGE_VAL, highest = -HUGE_VAL;
    for (std::size_t i = 0; i < points->size(); ++i) {
      const Point& point = points->get(i);
      const TimestampedValue& stored = values->get(i);
      ASSERT_TRUE(same(point.data.value, stored.value)) << i;
      ASSERT_TRUE(same(point.data.timestamp, stored.timestamp)) << i;
      ASSERT_TRUE(same(point.height, ry * stored.value)) << i;
      // Testing the height, not the value, matters because a finite value can overflow: 1e300
      // times a ratio of 1e9 is infinite, and must be a gap.
      ASSERT_EQ(std::isnan(point.y), !std::isfinite(point.height)) << i;
      if (std::isnan(point.y)) continue;
      ASSERT_LE(std::fabs(point.y), Points::kMaxCoordinate) << i;
      lowest = std::min(lowest, point.y);
      highest = std::max(highest, point.y);
      ASSERT_TRUE(std::isnan(point.x) || std::fabs(point.x) <= Points::kMaxCoordinate) << i;
    }
    const Glib::RefPtr<Bounds> bounds = points->get_bounds();
    // Without a drawable point, lowest is still +infinity and highest -infinity, so this is false
    // and the bounds must be unset.
    if (lowest <= highest) {
      EXPECT_EQ(bounds->get_lower(), lowest);
      EXPECT_EQ(bounds->get_upper(), highest);
    } else {
      EXPECT_FALSE(bounds->has_lower());
      EXPECT_FALSE(bounds->has_upper());
    }
    EXPECT_FALSE(std::isnan(points->get_realtime_delta()) && std::isfinite(values->last().timestamp));
  }
}

TEST(RandomPoints, OlderValuesNeverLieRightOfNewerOnes) {
  // Whatever the order of the buffer, x follows the timestamps: only clamping at the
  // coordinate limit makes two different times share an x.
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomFloats values_of(seed);
    Timestamps timestamps(seed + 1000);
    auto values = Values::create(200);
    const double now = static_cast<double>(g_get_real_time() / 1000);
    for (int i = 0; i < 200; ++i) values->add({timestamps.next(now), values_of.next_double()});

    const Glib::RefPtr<Points> points = Points::create(values, fixed_layout());
    ASSERT_EQ(points->size(), values->size());
    for (std::size_t i = 0; i < points->size(); ++i) {
      for (std::size_t j = 0; j < points->size(); ++j) {
        const Point& a = points->get(i);
        const Point& b = points->get(j);
        // An ordered comparison with NaN is false, so ASSERT_LE would fail on such a pair.
        if (std::isnan(a.x) || std::isnan(b.x)) continue;
        if (a.data.timestamp < b.data.timestamp) {
          ASSERT_LE(a.x, b.x) << i << " " << j;
        }
      }
    }
  }
}
