/*
 * Exercises a fixed-capacity buffer of timestamped values through its public calls. Most tests
 * create a buffer, add more values than it holds or clear it midway, then compare what is left
 * with a result worked out from the insertion count. Two rules run through them: order is that of
 * insertion, and the bounds remember values that have already been dropped. The two helpers fill a
 * buffer from a list and copy its values out for whole-list comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bounds_property.hpp"
#include "log_capture.hpp"
#include <ondrel/values/values.hpp>

using namespace Ondrel;
using Ondrel::Testing::LogCapture;

namespace {

std::vector<double> contents(const Glib::RefPtr<Values>& values) {
  std::vector<double> out;
  // Calling operator-> by name yields the plain pointer, so the loop needs no dereference operator
  // on RefPtr itself.
  for (const TimestampedValue& v : *values.operator->()) out.push_back(v.value);
  return out;
}

// Stamps count up from 0, so buffers filled here are in time order.
void add_all(const Glib::RefPtr<Values>& values, std::initializer_list<double> list) {
  double t = 0;
  for (double v : list) values->add({t++, v});
}

using List = std::vector<double>;

}  // namespace

TEST(Values, DropsTheOldestWhenFullAndKeepsEveryValueInItsBounds) {
  auto values = Values::create(3);
  add_all(values, {1, 2, 3, 4});
  EXPECT_EQ(contents(values), (List{2, 3, 4}));
  EXPECT_EQ(values->first().value, 2);
  EXPECT_EQ(values->last().value, 4);
  // The 1 was pushed out by the 4 yet still sets the lower bound, so bounds cannot be recomputed
  // from the stored values.
  EXPECT_EQ(values->get_bounds()->get_lower(), 1);
  EXPECT_EQ(values->get_bounds()->get_upper(), 4);
}

TEST(Values, RollsOverManyTimesInInsertionOrder) {
  // Crosses every growth step and wraps the ring many times.
  auto values = Values::create(1000);
  for (int i = 0; i < 10'000; ++i) values->add({static_cast<double>(i), static_cast<double>(i)});
  ASSERT_EQ(values->size(), 1000u);
  // After 10,000 adds the last 1000 remain, 9000 to 9999, so index 0 holds 9000.
  for (std::size_t i = 0; i < values->size(); ++i) EXPECT_EQ(values->get(i).value, 9000.0 + i);
  EXPECT_EQ(values->end() - values->begin(), 1000);
}

TEST(Values, GrowsWithoutLosingOrMovingAValue) {
  // Small buffers stay on the heap; the largest grows past the size the allocator maps on
  // its own, where growing moves the storage without a copy. Clearing a buffer, rolled or
  // not, and filling it again keeps every value in its place.
  struct Case {
    int capacity;
    int before_clear;
    int after_clear;
  };
  for (const Case& c : {Case{40, 0, 100}, Case{40, 25, 30}, Case{40, 90, 45}, Case{200'000, 150'000, 260'000}}) {
    auto values = Values::create(c.capacity);
    // Negative stamps and values never occur in the second fill, so a leftover would show up as
    // misplaced. The stamps also fall, so the time order check below fails if the clear does not
    // forget them.
    for (int i = 0; i < c.before_clear; ++i) values->add({-1.0 - i, -1.0});
    values->clear();
    for (int i = 0; i < c.after_clear; ++i) values->add({static_cast<double>(i), 0.5 * i});
    const int kept = std::min(c.capacity, c.after_clear);
    ASSERT_EQ(values->size(), static_cast<std::size_t>(kept)) << c.capacity;
    // Counting gives one failure message per case instead of up to 200,000.
    int misplaced = 0;
    for (int k = 0; k < kept; ++k) {
      const TimestampedValue& v = values->get(static_cast<std::size_t>(k));
      // Maps a position to the number of the add that filled it: with capacity 40 and 100 adds,
      // position 0 holds add 60.
      const int i = c.after_clear - kept + k;
      if (v.timestamp != i || v.value != 0.5 * i) ++misplaced;
    }
    EXPECT_EQ(misplaced, 0) << c.capacity << " " << c.before_clear;
    EXPECT_TRUE(values->is_in_time_order());
  }
}

TEST(Values, RunsCoverTheBufferInOrderInAtMostTwoPieces) {
  // Empty of any wrap, wrapped, exactly full after a wrap, and still growing.
  for (const int added : {5, 23, 32, 40, 9}) {
    // Nine values go into a capacity of 100, so that buffer is still part empty; the other counts
    // use 16, where 23 wraps by 7 and 32 ends exactly on a lap.
    auto values = Values::create(added == 9 ? 100 : 16);
    for (int i = 0; i < added; ++i) values->add({0, static_cast<double>(i)});
    std::vector<double> walked;
    int runs = 0;
    for (std::size_t i = 0; i < values->size(); ++runs) {
      std::size_t length = 0;
      const TimestampedValue* run = values->run_at(i, length);
      // A zero length would leave i unchanged and loop forever, so this must stop the test.
      ASSERT_GT(length, 0u);
      for (std::size_t k = 0; k < length; ++k) walked.push_back(run[k].value);
      i += length;
    }
    EXPECT_EQ(walked, contents(values)) << added;
    EXPECT_LE(runs, 2) << added;
  }
}

TEST(Values, CapacityOneKeepsTheLastValue) {
  auto values = Values::create(1);
  add_all(values, {5, -2, 8});
  EXPECT_EQ(contents(values), List{8});
  EXPECT_EQ(values->get_bounds()->get_lower(), -2);
  EXPECT_EQ(values->get_bounds()->get_upper(), 8);
}

TEST(Values, CapacityBelowOneKeepsOnlyTheNewestValue) {
  for (const int capacity : {0, -1}) {
    // Must exist before the create call to catch its warning; a fresh one per pass keeps the
    // expected count at 1.
    LogCapture log;
    auto values = Values::create(capacity);
    EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING), 1);
    add_all(values, {1, 2, 3});
    EXPECT_EQ(contents(values), List{3}) << capacity;
    EXPECT_EQ(values->get_buffer_size(), 1);
  }
}

TEST(Values, ClearKeepsTheBounds) {
  auto values = Values::create(10);
  add_all(values, {5, 2, 8});
  values->clear();
  EXPECT_TRUE(values->empty());
  // 3 lies inside the old bounds of 2 to 8. Had the clear reset them, both would now be 3.
  values->add({0, 3});
  EXPECT_EQ(contents(values), List{3});
  EXPECT_EQ(values->get_bounds()->get_lower(), 2);
  EXPECT_EQ(values->get_bounds()->get_upper(), 8);
}

TEST(Values, KeepsInsertionOrderWhateverTheTimestamps) {
  auto values = Values::create(10);
  values->add({100, 1});
  values->add({50, 2});
  EXPECT_EQ(values->last().timestamp, 50);
}

TEST(Values, BoundsPropertyNotifiesOnlyForAnotherObjectAndRefusesNull) {
  Ondrel::Testing::expect_bounds_property_rules(Values::create(10));
}

TEST(Values, TellsWhetherItsStampsAreInTimeOrder) {
  struct Case {
    const char* name;
    int capacity;
    std::vector<double> stamps;
    bool in_order;
  };
  // Only neighbours still stored count. With capacity 3, stamps 5, 1, 4, 2, 6 leave 4, 2, 6, which
  // still steps back; adding 7 and 8 leaves 6, 7, 8, in order. NaN compares false with everything,
  // so it breaks the order beside another stamp but not alone.
  const std::vector<Case> cases = {
      {"empty", 4, {}, true},
      {"equal stamps", 4, {1, 1, 1}, true},
      {"rising", 4, {1, 2, 3}, true},
      {"one step back", 4, {1, 3, 2}, false},
      {"the step back dropped", 3, {5, 1, 2, 3}, true},
      {"the step back still stored", 3, {1, 5, 2, 3}, false},
      {"a NaN stamp", 4, {1, NAN, 3}, false},
      {"a NaN stamp dropped", 2, {NAN, 1, 2}, true},
      {"a lone NaN stamp", 4, {NAN}, true},
      {"many laps, in order", 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true},
      {"many laps, back at the end", 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}, false},
      {"two steps back, the first dropped", 3, {5, 1, 4, 2, 6}, false},
      {"two steps back, both dropped", 3, {5, 1, 4, 2, 6, 7, 8}, true},
      {"a step back into a buffer of one", 1, {5, 1}, true},
  };
  for (const Case& c : cases) {
    auto values = Values::create(c.capacity);
    for (const double stamp : c.stamps) values->add({stamp, 0});
    EXPECT_EQ(values->is_in_time_order(), c.in_order) << c.name;
  }
  auto values = Values::create(4);
  for (const double stamp : {3.0, 1.0}) values->add({stamp, 0});
  values->clear();
  values->add({0, 0});
  EXPECT_TRUE(values->is_in_time_order()) << "cleared";
  // Shows that detection still works after a clear, not merely that it was switched off.
  values->add({-1, 0});
  EXPECT_FALSE(values->is_in_time_order()) << "a step back after the clear";
}
