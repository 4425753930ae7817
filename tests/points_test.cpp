/*
 * Checks how a buffer of timestamped values is projected to pixel positions, for a time axis that
 * scrolls with the clock and for one with a fixed end. The expected places follow from the
 * layouts: the right edge is at x = 380, the value 0 at y = 280, and one unit is 2.5 pixels high.
 * Tests that depend on the clock either bracket the call with two clock reads or use a layout so
 * slow that the delay hardly shows. The in-view tests project the same buffer in full as well and
 * require the shortened result to be its tail.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <cmath>
#include <functional>
#include <vector>
#include <limits>
#include <optional>

#include "allocation_counter.hpp"
#include "layouts.hpp"
#include "log_capture.hpp"
#include "placed_values.hpp"
#include <ondrel/projection/points.hpp>

using namespace Ondrel;
using Ondrel::Testing::fixed_layout;
using Ondrel::Testing::slow_layout;

namespace {

double now_ms() { return static_cast<double>(g_get_real_time() / 1000); }

// Stamps that land one pixel apart under `slow_layout(380)`, the newest at x = 380 and the
// oldest `count - 1` pixels left of it.
Glib::RefPtr<Values> one_per_pixel(int count) {
  auto values = Values::create(count);
  const double now = now_ms();
  // One pixel stands for 1024 seconds, so a clock that moves on by 10 ms between two projections
  // shifts a point by about 1e-5 pixels. The values cycle through 0 to 49, and a count that is a
  // multiple of 50 makes the newest one 49.
  for (int i = 0; i < count; ++i) values->add({now - (count - 1 - i) * 1024.0 * 1000, static_cast<double>(i % 50)});
  return values;
}

// The same buffer with the value at `index` stamped `stamp`.
void restamp(Values& values, std::size_t index, double stamp) {
  std::vector<TimestampedValue> all(values.begin(), values.end());
  all[index].timestamp = stamp;
  values.clear();
  for (const TimestampedValue& value : all) values.add(value);
}

// The points of `part` are the last ones of `whole`, at the same places.
void expect_tail_of(const Points& whole, const Points& part) {
  ASSERT_LE(part.size(), whole.size());
  const std::size_t offset = whole.size() - part.size();
  for (std::size_t i = 0; i < part.size(); ++i) {
    const Point& a = part.get(i);
    const Point& b = whole.get(offset + i);
    // NaN does not compare equal to itself, so a pair of NaN positions counts as a match and its y
    // goes unchecked. The tolerance on x below absorbs the clock moving on between the two
    // projections; y does not depend on time and has to be identical.
    if (std::isnan(a.x) && std::isnan(b.x)) continue;
    ASSERT_NEAR(a.x, b.x, 1e-3) << i;
    ASSERT_EQ(a.y, b.y) << i;
  }
}

}  // namespace

TEST(Points, EmptyBufferGivesNoPoints) {
  auto points = Points::create(Values::create(10), fixed_layout());
  EXPECT_EQ(points->get_size(), 0);
  EXPECT_EQ(points->get_realtime_delta(), 0);
  EXPECT_FALSE(points->get_bounds()->has_lower());
  EXPECT_FALSE(points->get_bounds()->has_upper());
}

TEST(Points, NewestValueAnchorsTheScrollingTimeAxis) {
  auto config = fixed_layout();
  auto values = Values::create(10);
  const double before = now_ms();
  values->add({before - 5500, 10});
  values->add({before - 500, 40});
  auto points = Points::create(values, config);
  const double after = now_ms();

  ASSERT_EQ(points->get_size(), 2);
  const double rx = 6;
  // The newest value has drifted by 500 ms plus however long the call took.
  EXPECT_LE(points->last().x, 380 - rx * 500 / 1000);
  // The clock read inside create lies between `before` and `after`, which bounds x from both
  // sides. Without any delay the newest point sits at 380 - 6 * 0.5 = 377, and the other value, 5
  // seconds older, 30 pixels left of it.
  EXPECT_GE(points->last().x, 380 - rx * (after - before + 500) / 1000);
  EXPECT_NEAR(points->get_realtime_delta(), 380 - points->last().x, 1e-9);
  EXPECT_DOUBLE_EQ(points->first().x, points->last().x - 30);
  EXPECT_DOUBLE_EQ(points->last().y, 180);
  EXPECT_DOUBLE_EQ(points->last().height, 100);
  EXPECT_EQ(points->last().data.value, 40);
  EXPECT_EQ(points->last().data.timestamp, before - 500);
}

TEST(Points, AViewPlacesEachValueByItsTimeBeforeTheViewsEnd) {
  auto values = Values::create(10);
  const double end = 1781870407900.0;
  values->add({end - 20000, 10});
  values->add({end - 5000, 40});
  values->add({end + 1000, 20});
  struct Case {
    std::optional<double> span;
    double pixels_per_second;
  };
  // 360 pixels wide: the time axis' own 6 pixels per second, or the view's span.
  for (const Case c : {Case{std::nullopt, 6}, Case{36, 10}, Case{720, 0.5}}) {
    auto config = fixed_layout();
    config->view = {end, c.span};
    auto points = Points::create(values, config);
    ASSERT_EQ(points->get_size(), 3);
    EXPECT_DOUBLE_EQ(points->get(0).x, 380 - 20 * c.pixels_per_second);
    EXPECT_DOUBLE_EQ(points->get(1).x, 380 - 5 * c.pixels_per_second);
    EXPECT_DOUBLE_EQ(points->get(2).x, 380 + c.pixels_per_second) << "after the end: right of the edge";
    // The last value lies one second past the view's end, so the delta is negative: a span of 36
    // seconds over 360 pixels makes it -10. The fixed end keeps the clock out of the projection,
    // which is why these comparisons need no tolerance for delay.
    EXPECT_DOUBLE_EQ(points->get_realtime_delta(), -c.pixels_per_second);
    const TimeWindow window = config->time_window();
    for (const Point& point : *points.operator->()) EXPECT_NEAR(window.x_of(point.data.timestamp, 380), point.x, 1e-9);
  }
}

TEST(Points, ValueStampedNowLandsOnTheRightEdge) {
  auto values = Values::create(10);
  values->add({now_ms() + 1000, 0});  // a little in the future: right of the edge
  auto future = Points::create(values, fixed_layout());
  EXPECT_LT(future->get_realtime_delta(), 0);
  EXPECT_GT(future->first().x, 380);
  EXPECT_DOUBLE_EQ(future->first().y, 280);
  EXPECT_EQ(future->first().height, 0);
}

TEST(Points, BoundsCoverTheYOfEveryPointAndBufferOrderIsKept) {
  auto values = Values::create(10);
  const double t = now_ms();
  values->add({t, 10});
  values->add({t - 2000, 30});  // older stamp appended last: it anchors the projection
  values->add({t - 1000, 20});
  auto points = Points::create(values, fixed_layout());
  ASSERT_EQ(points->size(), 3u);
  EXPECT_DOUBLE_EQ(points->get(0).y, 255);
  EXPECT_DOUBLE_EQ(points->get(1).y, 205);
  EXPECT_DOUBLE_EQ(points->get(2).y, 230);
  // y grows downwards, so the lower bound comes from the largest value, 280 - 2.5 * 30 = 205, and
  // the upper bound from the smallest, 280 - 2.5 * 10 = 255.
  EXPECT_EQ(points->get_bounds()->get_lower(), 205);
  EXPECT_EQ(points->get_bounds()->get_upper(), 255);
  EXPECT_DOUBLE_EQ(points->get(0).x - points->get(2).x, 6.0) << "one second newer than the anchor";
  EXPECT_DOUBLE_EQ(points->get(2).x - points->get(1).x, 6.0);
}

TEST(Points, AfterStopsAtTheLastPointAndGetChecksItsRange) {
  auto points = Points::create();
  for (double x : {1.0, 2.0, 3.0}) points->add({x, x, 0, {}});
  EXPECT_EQ(points->after(0).x, 2);
  EXPECT_EQ(points->after(2).x, 3);
  EXPECT_EQ(points->after(7).x, 3);
  EXPECT_EQ(points->get_size(), 3);

  Ondrel::Testing::LogCapture log;
  // get does not clamp as after does: one past the end yields a point with x 0 and logs one
  // critical. The capture has to exist before the call to count it.
  EXPECT_EQ(points->get(3).x, 0);
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1);
}

TEST(Points, UnusableValuesBecomeGapsAndHugeOnesStayDrawable) {
  const double inf = std::numeric_limits<double>::infinity();
  auto values = Values::create(10);
  const double t = now_ms();
  for (double v : {10.0, static_cast<double>(NAN), inf, -inf, 1e308, -1e308, 20.0}) values->add({t, v});
  values->add({t - 1e15, 5});  // absurdly old, yet the newest in buffer order
  auto points = Points::create(values, fixed_layout());
  ASSERT_EQ(points->size(), 8u);
  for (std::size_t i : {1u, 2u, 3u, 4u, 5u}) EXPECT_TRUE(is_gap(points->get(i))) << i;  // 1e308 * 2.5 overflows
  for (std::size_t i : {0u, 6u, 7u}) EXPECT_FALSE(is_gap(points->get(i))) << i;
  EXPECT_NEAR(points->get(0).x, 380, 1) << "stamped now, like the clock";
  EXPECT_EQ(points->get(7).x, -Points::kMaxCoordinate) << "clamped";
  // Gaps leave the bounds alone. The extremes come from the value 20, at 280 - 2.5 * 20 = 230, and
  // from 5, at 280 - 2.5 * 5 = 267.5.
  EXPECT_EQ(points->get_bounds()->get_lower(), 230);
  EXPECT_EQ(points->get_bounds()->get_upper(), 267.5);
}

TEST(Points, NullArgumentsAreRefused) {
  Ondrel::Testing::LogCapture log;
  EXPECT_FALSE(Points::create({}, fixed_layout()));
  EXPECT_FALSE(Points::create(Values::create(1), {}));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 2);
}

TEST(Points, InViewSkipsTheValuesScrolledOutOfSight) {
  const auto config = slow_layout(380);
  const auto values = one_per_pixel(20'000);
  const auto whole = Points::create(values, config);
  // The second point before the first at or right of the limit comes first.
  const std::pair<double, double> cases[] = {{-198.5, -200}, {-6.5, -8}, {20.5, 19}, {379.5, 378}, {1e6, 379}};
  for (const auto& [limit, expected_first] : cases) {
    // With a limit of 20.5 the first point at or right of it is at 21, two before that is 19, and
    // 380 - 19 + 1 = 362 points remain. With 1e6 no point qualifies, so the two steps back start
    // past the end and leave 379 and 380.
    const auto part = Points::create_in_view(values, config, limit);
    EXPECT_NEAR(part->first().x, expected_first, 1e-3) << limit;  // the clock moves them by ~1e-5
    EXPECT_EQ(part->size(), static_cast<std::size_t>(380 - expected_first + 1)) << limit;
    expect_tail_of(*whole.operator->(), *part.operator->());
    // The newest value is 19,999 % 50 = 49, so even a part of two points holds the maximum.
    EXPECT_EQ(part->get_bounds()->get_lower(), 280 - 2.5 * 49) << "bounds of the points kept";
  }
}

TEST(Points, InViewProjectsEveryValueWhereSkippingCouldShow) {
  struct Case {
    const char* name;
    std::function<void(Values&)> change;
    double limit;
    std::function<void(Config&)> axis;
  };
  const auto nothing = [](Config&) {};
  const double now = now_ms();
  const std::vector<Case> cases = {
      // An old value stamped in the future: its segments cross the view.
      {"a stamp back in time", [now](Values& v) { restamp(v, 100, now + 1024.0 * 1000 * 5000); }, 20, nothing},
      {"a NaN stamp", [](Values& v) { restamp(v, 100, NAN); }, 20, nothing},
      {"a limit left of the out-of-area limit", [](Values&) {}, -201, nothing},
      {"no limit", [](Values&) {}, -HUGE_VAL, nothing},
      {"a NaN limit", [](Values&) {}, NAN, nothing},
      {"a time axis running right to left", [](Values&) {}, 20,
       [](Config& c) { c.x_axis->set_tick_interval(-1024); }},
      {"a time axis standing still", [](Values&) {}, 20, [](Config& c) { c.x_axis->set_tick_length(0); }},
      // The newest value before the view lies beyond the out-of-area limit: the pen waits
      // on the oldest value, where the first segment in the area starts.
      {"a sparse serie", [now](Values& v) {
         v.clear();
         for (const double x : {-900.0, -600.0, -300.0, 200.0, 380.0}) v.add({now - (380 - x) * 1024 * 1000, 1});
       }, 20, nothing},
  };
  for (const Case& c : cases) {
    const auto config = slow_layout(380);
    c.axis(*config);
    const auto values = one_per_pixel(2'000);
    c.change(*values.operator->());
    const auto whole = Points::create(values, config);
    const auto part = Points::create_in_view(values, config, c.limit);
    EXPECT_EQ(part->size(), whole->size()) << c.name;
    expect_tail_of(*whole.operator->(), *part.operator->());
  }
}

TEST(Points, InViewSkipsAgainOnceTheValueBackInTimeHasLeftTheBuffer) {
  const auto config = slow_layout(380);
  const double now = now_ms();
  auto values = Values::create(1'000);
  values->add({now, 1});
  // The value stamped now is followed by one 999 pixels older, so the buffer begins with a step
  // back in time. It is also exactly full, which lets a single further add push that first value
  // out and leave the stamps in order.
  for (int i = 999; i >= 1; --i) values->add({now - i * 1024.0 * 1000, 1});
  // A limit between whole pixels: the clock moves the points by a hair while the test runs.
  EXPECT_EQ(Points::create_in_view(values, config, 20.5)->size(), 1'000u) << "the first step goes back";
  values->add({now, 1});
  EXPECT_EQ(Points::create_in_view(values, config, 20.5)->size(), 362u) << "x 19 .. 379 and the newest";
}

TEST(Points, ProjectingAgainReplacesThePointsInTheSameStorage) {
  const auto config = slow_layout(380);
  const auto values = one_per_pixel(1'000);
  // Both buffers reach left of x 19, so 362 points are held before and after projecting again and
  // the storage has no need to grow.
  auto points = Points::create_in_view(one_per_pixel(5'000), config, 20.5);
  const Point* storage = &points->get(0);
  int allocations = 0;
  int bounds_allocations = 0;
  {
    Ondrel::Testing::AllocationCounter counter;
    points->project_in_view(values, config, 20.5);
    allocations = counter.count();
  }
  {
    // The cost of one Bounds::create is measured, not written down, so the comparison does not
    // depend on how many allocations it takes.
    Ondrel::Testing::AllocationCounter counter;
    Bounds::create();
    bounds_allocations = counter.count();
  }
  EXPECT_EQ(&points->get(0), storage);
  EXPECT_EQ(allocations, bounds_allocations) << "the fresh bounds only";
  const auto fresh = Points::create_in_view(values, config, 20.5);
  ASSERT_EQ(points->size(), fresh->size());
  expect_tail_of(*fresh.operator->(), *points.operator->());
  EXPECT_EQ(points->get_bounds()->get_lower(), fresh->get_bounds()->get_lower());
  EXPECT_EQ(points->get_bounds()->get_upper(), fresh->get_bounds()->get_upper());
  EXPECT_EQ(points->get_size(), fresh->get_size());

  points->project_in_view(Values::create(3), config, 20.5);
  EXPECT_TRUE(points->empty());
  EXPECT_EQ(points->get_size(), 0);
  EXPECT_EQ(points->get_realtime_delta(), 0);
  EXPECT_FALSE(points->get_bounds()->has_lower()) << "the bounds start again";
}
