/*
 * Checks how a band of values records the stretches of x in which a curve runs inside it, as a
 * list of passages with the limits crossed at entry and exit. Segments are fed in drawing order,
 * since a passage opened by one is extended or closed by a later one. They arrive through the
 * curve intersector, straight through Region::handle with a made-up crossing finder, or through
 * ChordPassages in longer stretches. The helpers turn the list into plain structs to compare with
 * hand-worked positions. With ratio 2 and y.max 280, the usual band 10..20 spans y 260 to 240.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <ondrel/geometry/bezier_curve.hpp>
#include "layouts.hpp"
#include "placed_values.hpp"
#include "log_capture.hpp"
#include <ondrel/regions/bezier_intersector.hpp>
#include <ondrel/regions/chord_passages.hpp>
#include <ondrel/regions/intersections.hpp>
#include <ondrel/regions/region.hpp>
#include "allocation_counter.hpp"
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kRatio = 2;

// A point of `value` at `x` as projected on fixed_layout(kRatio), whose y.max is 280.
Point value_at(double x, double value) { return {x, 280 - value * kRatio, value * kRatio, {0, value}}; }

// A plain copy of a recorded passage. The optionals hold the limit that was crossed, not a
// position, and stay empty when no entry was recorded or the curve has not left yet.
struct Passage {
  double start, end;
  std::optional<double> entered, exited;
};

std::vector<Passage> passages_of(const Glib::RefPtr<Intersections>& list) {
  std::vector<Passage> out;
  list->foreach([&out](const Glib::RefPtr<Intersection>& item) {
    out.push_back({item->get_start_x(), item->get_end_x(), item->entered_at, item->exited_at});
    return true;
  });
  return out;
}

void expect_passages(const Glib::RefPtr<Intersections>& list, const std::vector<Passage>& expected) {
  const std::vector<Passage> actual = passages_of(list);
  // This stops only the helper, not the calling test, and keeps the loop below from reading past a
  // shorter list.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("passage " + std::to_string(i));
    EXPECT_NEAR(actual[i].start, expected[i].start, 1e-9);
    EXPECT_NEAR(actual[i].end, expected[i].end, 1e-9);
    EXPECT_EQ(actual[i].entered, expected[i].entered);
    EXPECT_EQ(actual[i].exited, expected[i].exited);
  }
}

// One segment as a smoothed line hands it over: a fresh intersector, through the interface.
void follow_segment(const std::shared_ptr<Region>& region, const std::shared_ptr<Config>& config,
                    const Glib::RefPtr<Intersections>& list, const Point& previous, const Point& target) {
  BezierIntersector intersector(region, config);
  Intersector& as_interface = intersector;
  as_interface.intersect(list, previous, target, build_bezier_curve_from_points(previous, target));
}

// `values` drawn at x = 0, 10, 20, ... as a smoothed line: the last point also with itself.
Glib::RefPtr<Intersections> follow(const std::shared_ptr<Region>& region, const std::vector<double>& values) {
  const std::shared_ptr<Config> config = fixed_layout(kRatio);
  auto list = Intersections::create();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // For the values 5 and 25 this gives the segments 5 to 25 and 25 to 25. An empty list never
    // enters the loop, so size() - 1 cannot wrap around.
    const std::size_t next = std::min(i + 1, values.size() - 1);
    follow_segment(region, config, list, value_at(10.0 * i, values[i]), value_at(10.0 * next, values[next]));
  }
  return list;
}

// A GetIntersection that finds nothing and notes the levels it was asked for.
struct Blind {
  std::optional<Coord> operator()(double at_value) const {
    asked.push_back(at_value);
    return std::nullopt;
  }
  mutable std::vector<double> asked;
};

}  // namespace

TEST(Region, ColoursDefaultToWhiteAndChainOnTheSameRegion) {
  auto region = Region::between(10, 20);
  EXPECT_TRUE(same_color(region->get_line_color(), rgba(1, 1, 1, 1)));
  EXPECT_TRUE(same_color(region->get_area_color(), rgba(1, 1, 1, 0.5)));

  const std::shared_ptr<Region> chained =
      region->with_line_color(rgba(1, 0, 0, 1))->with_area_color(rgba(0, 0, 1, 0.25));
  EXPECT_EQ(chained, region);
  EXPECT_TRUE(same_color(region->get_line_color(), rgba(1, 0, 0, 1)));
  EXPECT_TRUE(same_color(region->get_area_color(), rgba(0, 0, 1, 0.25)));
}

TEST(Region, InsideMeansAboveTheFloorAndUpToTheCeiling) {
  auto region = Region::create(10, 20);
  struct Case {
    double previous, current;
    bool within;
  };
  // Inside means floor < value <= ceiling at one of the two ends: 10 is out, 10.001 and 20 are in,
  // 20.001 is out. A jump from 5 to 25 crosses the band but has no end in it, and NaN fails the
  // comparisons without spoiling the other end.
  const Case cases[] = {
      {10, 5, false}, {5, 10, false}, {10.001, 5, true}, {5, 20, true},  {20, 25, true},
      {25, 20.001, false}, {5, 25, false}, {kNan, 15, true}, {kNan, kNan, false}, {-kInf, kInf, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(region->has_at_least_one_point_within(value_at(0, c.previous), value_at(10, c.current)), c.within)
        << c.previous << " -> " << c.current;
  }
  // With the limits swapped no number can be above 20 and at most 10, so even 15 is outside.
  EXPECT_FALSE(Region::between(20, 10)->has_at_least_one_point_within(value_at(0, 15), value_at(10, 15)));
}

TEST(Region, WorkedExampleStepBySegment) {
  // Band 10..20; values 5, 15, 25, 15, 5 at x = 0..40: each crossing is at a segment's middle.
  auto region = Region::between(10, 20);
  const std::shared_ptr<Config> config = fixed_layout(kRatio);
  auto list = Intersections::create();
  struct Step {
    double from, to;
    std::size_t size;
    Passage last;
  };
  // 5 to 15 passes 10 halfway, at x 5, and opens a passage whose end still equals its start. 15 to
  // 25 passes 20 at x 15 and closes it. The way back opens a second passage at 25 and closes it at
  // 35, and the final 5 to 5 leaves the list as it was.
  const Step steps[] = {
      {5, 15, 1, {5, 5, 10, std::nullopt}},
      {15, 25, 1, {5, 15, 10, 20}},
      {25, 15, 2, {25, 25, 20, std::nullopt}},
      {15, 5, 2, {25, 35, 20, 10}},
      {5, 5, 2, {25, 35, 20, 10}},
  };
  double x = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.from) + " -> " + std::to_string(step.to));
    // Equal values stand for the curve's last point paired with itself, so x must not advance.
    const double next_x = step.from == step.to ? x : x + 10;
    follow_segment(region, config, list, value_at(x, step.from), value_at(next_x, step.to));
    x = next_x;
    ASSERT_EQ(list->size(), step.size);
    const Glib::RefPtr<Intersection> last = list->last();
    EXPECT_NEAR(last->get_start_x(), step.last.start, 1e-9);
    EXPECT_NEAR(last->get_end_x(), step.last.end, 1e-9);
    EXPECT_EQ(last->entered_at, step.last.entered);
    EXPECT_EQ(last->exited_at, step.last.exited);
  }
  expect_passages(list, {{5, 15, 10, 20}, {25, 35, 20, 10}});
  EXPECT_EQ(list->get_current_region(), region);
}

TEST(Region, PassagesOfWholeCurves) {
  const std::optional<double> none;
  struct Case {
    const char* name;
    double floor, ceil;
    std::vector<double> values;
    std::vector<Passage> expected;
  };
  // Values lie 10 pixels apart from x 0. Take 20, 0: the ceiling counts as inside, so the curve
  // enters at x 0 through 20, and it passes 10 halfway down at x 5, which gives {0, 5, 20, 10}. In
  // 12, 15, 10, 5, 15 the floor is reached exactly but no exit is recorded, so the passage stays
  // open and the last value stretches it to x 40.
  const Case cases[] = {
      {"jump across the band", 10, 20, {5, 25}, {}},
      {"inside from the start: opened without entry, moved to each end", 10, 20, {12, 15, 18}, {{0, 20, none, none}}},
      {"entry exactly at the floor, then inside", 10, 20, {10, 15}, {{0, 10, 10, none}}},
      {"to exactly the ceiling changes nothing; leaving from it", 10, 20, {12, 15, 20, 25}, {{0, 20, none, 20}}},
      {"to exactly the floor keeps the passage open; re-entry extends it", 10, 20, {12, 15, 10, 5, 15},
       {{0, 40, none, none}}},
      {"entry exactly at the ceiling", 10, 20, {20, 15}, {{0, 10, 20, none}}},
      {"from the ceiling below the floor: opened and closed at once", 10, 20, {20, 0}, {{0, 5, 20, 10}}},
      {"from below to exactly the ceiling stays open at the entry", 10, 20, {0, 20}, {{5, 5, 10, none}}},
      {"floor above the ceiling", 20, 10, {5, 15, 25, 15, 5}, {}},
      {"floor equal to the ceiling", 10, 10, {5, 15, 10, 5}, {}},
      {"NaN values are never inside", 10, 20, {kNan, 15, kNan}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_passages(follow(Region::create(c.floor, c.ceil), c.values), c.expected);
  }
}

// When the finder reports nothing, the region falls back to an end of the segment: the one whose
// value is nearer the limit, and the start on a tie. From 20 to 2, the entry limit 20 equals the
// start value, hence x 100; for the exit limit 10, the value 2 is 8 away and 20 is 10 away, hence
// x 110.
TEST(Region, CrossingThatCannotBeLocatedKeepsThePassage) {
  const std::optional<double> none;
  auto region = Region::create(10, 20);
  struct Case {
    const char* name;
    double from, to;
    bool open_before;
    std::vector<double> asked;
    Passage last;
  };
  // The segment runs from x 100 to x 110; an open passage before it starts at x 50.
  const Case cases[] = {
      {"entry from the floor: at the start", 10, 15, false, {10}, {100, 110, 10, none}},
      {"entry from far below: at the nearer end", -1e6, 15, false, {10}, {110, 110, 10, none}},
      {"entry from the ceiling: at the start", 20, 15, false, {20}, {100, 100, 20, none}},
      {"exit from the ceiling: at the start", 20, 25, true, {20}, {50, 100, none, 20}},
      {"exit through the floor, a tie: at the start", 15, 5, false, {10}, {100, 100, none, 10}},
      {"entry while a passage is open: not asked, extended", 5, 15, true, {}, {50, 110, none, none}},
      {"through the whole band: both limits asked", 20, 2, false, {20, 10}, {100, 110, 20, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    auto list = Intersections::create();
    if (c.open_before) list->open_without_entrypoint(region, 50);
    Blind blind;
    region->handle(list, value_at(100, c.from), value_at(110, c.to), blind);
    // The order counts: for a fall through the whole band the ceiling is asked before the floor,
    // entry before exit.
    EXPECT_EQ(blind.asked, c.asked);
    ASSERT_FALSE(list->empty());
    const Glib::RefPtr<Intersection> last = list->last();
    EXPECT_EQ(last->get_start_x(), c.last.start);
    EXPECT_EQ(last->get_end_x(), c.last.end);
    EXPECT_EQ(last->entered_at, c.last.entered);
    EXPECT_EQ(last->exited_at, c.last.exited);
    EXPECT_TRUE(log.records.empty());
  }
}

TEST(Region, NonFiniteCrossingsAndPositionsNeverReachThePassages) {
  auto region = Region::create(10, 20);
  auto list = Intersections::create();
  // A crossing found at x NaN is handled like one not found: 5 and 15 are equally far from 10, so
  // the entry goes to the segment's start, x 0.
  const auto nan_crossing = [](double) { return std::optional<Coord>(Coord{kNan, 0}); };
  region->handle(list, value_at(0, 5), value_at(10, 15), nan_crossing);
  expect_passages(list, {{0, 0, 10, std::nullopt}});

  // A segment with an end at a NaN or infinite x is ignored altogether, though its values leave
  // the band.
  region->handle(list, value_at(kNan, 15), value_at(20, 25), nan_crossing);
  region->handle(list, value_at(10, 15), value_at(kInf, 25), nan_crossing);
  expect_passages(list, {{0, 0, 10, std::nullopt}});
}

TEST(BezierIntersector, CrossingsLieOnTheProjectionOfTheLimit) {
  // Drawing area x 50..400, y.max 280, ratio 2: the value 10 is the line y = 260.
  auto config = Config::create();
  config->padding = {AutoPadding::NONE, 20, 20, 20, 50};
  config->set_width(420);
  config->set_height(300);
  config->y_axis->fixed_max = 130;
  // The area is 300 - 20 - 20 = 260 pixels high and the axis tops out at 130, which gives the
  // ratio of 2 that the hand-made points below rely on.
  config->y_axis->update(260);
  ASSERT_EQ(config->y_axis->get_ratio(), 2);

  auto list = Intersections::create();
  auto region = Region::create(10, 20);
  const Point previous{100, 270, 10, {0, 5}};
  const Point current{110, 250, 30, {0, 15}};
  follow_segment(region, config, list, previous, current);
  expect_passages(list, {{105, 105, 10, std::nullopt}});

  // The same segment far left of the drawing area: the line's extent does not limit it.
  list = Intersections::create();
  follow_segment(region, config, list, {-100, 270, 10, {0, 5}}, {-90, 250, 30, {0, 15}});
  expect_passages(list, {{-95, -95, 10, std::nullopt}});
}

TEST(BezierIntersector, MissingArgumentsAreRefused) {
  LogCapture log;
  auto region = Region::create(10, 20);
  auto config = fixed_layout(kRatio);
  EXPECT_FALSE(BezierIntersector::create(nullptr, config));
  EXPECT_FALSE(BezierIntersector::create(region, nullptr));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 2);

  auto list = Intersections::create();
  const Point previous = value_at(0, 12);
  const Point current = value_at(10, 15);
  BezierIntersector(nullptr, config).intersect(list, previous, current, build_bezier_curve_from_points(previous, current));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 3);
  EXPECT_TRUE(list->empty());

  BezierIntersector::create(region, config)->intersect({}, previous, current, {});
  region->handle({}, previous, current, Blind{});
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 5);
}

TEST(BezierIntersector, AbsurdValuesAndPositionsRecordOnlyFiniteExtents) {
  const double awkward[] = {0, 10, 15, 20, 1e-300, -1e300, 1e300, DBL_MAX, -DBL_MAX, kInf, -kInf, kNan};
  const double positions[] = {0, 10, -1e300, 1e300, kInf, kNan};
  auto region = Region::create(10, 20);
  const std::shared_ptr<Config> config = fixed_layout(kRatio);
  for (const double from : awkward) {
    for (const double to : awkward) {
      for (const double x : positions) {
        auto list = Intersections::create();
        list->open_without_entrypoint(region, 0);
        Point previous = value_at(0, from);
        Point current = value_at(x, to);
        follow_segment(region, config, list, previous, current);
        // The swapped pair runs the same segment backwards, with the second value and the awkward
        // position at its start.
        std::swap(previous, current);
        follow_segment(region, config, list, previous, current);
        for (const Passage& passage : passages_of(list)) {
          ASSERT_TRUE(std::isfinite(passage.start) && std::isfinite(passage.end)) << from << " " << to << " " << x;
        }
      }
    }
  }
}

TEST(BezierIntersector, FollowingASegmentAllocatesNothingUnlessItOpensAPassage) {
  auto region = Region::create(10, 20);
  const std::shared_ptr<Config> config = fixed_layout(kRatio);
  auto list = Intersections::create();
  list->open_without_entrypoint(region, 0);
  // These segments stay inside, leave, jump over and stay above the band. With a passage already
  // open none of them needs a new list entry, so the list still has one at the end.
  const std::pair<double, double> segments[] = {{12, 15}, {15, 25}, {5, 25}, {25, 30}};
  for (const auto& [from, to] : segments) {
    const Point previous = value_at(10, from);
    const Point current = value_at(20, to);
    const BezierCurve curve = build_bezier_curve_from_points(previous, current);
    // The counter starts after the curve is built, so it measures the intersector and its walk
    // alone.
    AllocationCounter allocations;
    BezierIntersector intersector(region, config);
    intersector.intersect(list, previous, current, curve);
    EXPECT_EQ(allocations.count(), 0) << from << " -> " << to;
  }
  EXPECT_EQ(list->size(), 1u);
}

namespace {

// The passages `Region::handle` records segment by segment along the chords between
// values, each limit crossed where the chord crosses it.
Glib::RefPtr<Intersections> chords_one_by_one(const std::shared_ptr<Region>& region, const Values& values,
                                              const detail::ValueProjection& projection, std::size_t from) {
  auto list = Intersections::create();
  for (std::size_t i = from + 1; i < values.size(); ++i) {
    const TimestampedValue a = values.get(i - 1), b = values.get(i);
    const Point p = projection.point_of(a), q = projection.point_of(b);
    region->handle(list, p, q, [&](double limit) {
      // The linear share of the way from a to b: for 5 to 25 and the limit 10 it is 5 / 20 = 0.25,
      // a quarter of the way in x and y.
      const double share = (limit - a.value) / (b.value - a.value);
      return std::optional<Coord>(Coord{p.x + (q.x - p.x) * share, p.y + (q.y - p.y) * share});
    });
  }
  return list;
}

// The values' passages followed a stretch of `length` values at a time (all at once for
// 0), each stretch told the span of its values, as the renderer follows the stretches it
// draws.
Glib::RefPtr<Intersections> chords_by_stretches(const std::shared_ptr<Region>& region, const Values& values,
                                                const detail::ValueProjection& projection, std::size_t from,
                                                std::size_t length) {
  auto list = Intersections::create();
  const detail::ChordPassages passages(*region, list, values, projection);
  const std::size_t last = values.size() - 1;
  for (std::size_t start = from; start < last;) {
    // Neighbouring stretches share their border value: with length 3 they are 0..3, 3..6 and so
    // on, so no chord between two values is skipped or followed twice.
    const std::size_t end = length == 0 ? last : std::min(last, start + length);
    double lowest = HUGE_VAL, highest = -HUGE_VAL;
    // The span covers the values after start only, so the start value itself may lie outside
    // lowest..highest.
    for (std::size_t i = start + 1; i <= end; ++i) {
      lowest = std::min(lowest, values.get(i).value);
      highest = std::max(highest, values.get(i).value);
    }
    passages.follow(start, end, lowest, highest);
    start = end;
  }
  return list;
}

}  // namespace

// Values on the limits and between them in runs of every length, from every start, in a
// buffer that has wrapped: following them at once, or in stretches that often lie wholly
// out of the band or strictly inside it, records what following each chord does.
TEST(ChordPassages, RecordWhatEachChordRecords) {
  const std::vector<double> levels = {5, 10, 12, 15, 18, 20, 22, 25};
  auto config = slow_layout(220);
  // 1000 values overflow the buffer of 700 by 300, so its storage has wrapped; the buffer of 1000
  // is just full.
  for (const int capacity : {700, 1000}) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    auto values = Values::create(capacity);
    uint64_t state = static_cast<uint64_t>(capacity);
    // A small congruential generator seeded with the capacity, so the sequence is the same in each
    // run. The upper bits are taken because the low bits of such a generator repeat after short
    // periods.
    const auto next = [&state](uint64_t range) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return (state >> 33) % range;
    };
    const double now = static_cast<double>(g_get_real_time() / 1000);
    for (int i = 0; i < 1000;) {
      const double level = levels[next(levels.size())];
      // i advances inside the run. Runs started at a multiple of 3 are 1 to 40 values long, the
      // others 1 to 4, which mixes long stays at one level with quick crossings.
      for (uint64_t run = 1 + next(i % 3 == 0 ? 40 : 4); run > 0 && i < 1000; --run, ++i) {
        // The steps are 1024 * 1000 / 8 = 128000 ms long and the newest value lies at now. The
        // integer product stays below 2^31 before the division turns it into a double.
        values->add({now - (999 - i) * 1024 * 1000 / 8.0, level});
      }
    }
    const detail::ValueProjection projection(*values.operator->(), *config);
    const auto region = Region::between(10, 20);
    for (std::size_t from = 0; from < 9; ++from) {
      const std::vector<Passage> expected = passages_of(chords_one_by_one(region, *values.operator->(), projection, from));
      // Guards against comparing lists that are empty or nearly so.
      ASSERT_GE(expected.size(), 8u);
      for (const std::size_t length : {0, 1, 2, 3, 8, 30}) {
        SCOPED_TRACE("from " + std::to_string(from) + ", stretches of " + std::to_string(length));
        const std::vector<Passage> actual =
            passages_of(chords_by_stretches(region, *values.operator->(), projection, from, length));
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
          SCOPED_TRACE("passage " + std::to_string(i));
          EXPECT_EQ(actual[i].start, expected[i].start);
          EXPECT_EQ(actual[i].end, expected[i].end);
          EXPECT_EQ(actual[i].entered, expected[i].entered);
          EXPECT_EQ(actual[i].exited, expected[i].exited);
        }
      }
    }
  }
}
