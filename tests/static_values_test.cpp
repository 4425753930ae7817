/*
 * Checks StaticValues by itself: an append-only list of named values, emptied only as a whole,
 * beside bounds that widen with the values added. The bounds outlive the values, so several tests
 * compare them with a list that has since changed.
 */
#include <gtest/gtest.h>

#include "bounds_property.hpp"
#include "log_capture.hpp"
#include <ondrel/static/static_values.hpp>

using namespace Ondrel;
using namespace Ondrel::Static;
using Ondrel::Testing::LogCapture;

TEST(StaticValues, KeepsEveryValueInOrderWithItsBounds) {
  auto values = StaticValues::create();
  EXPECT_FALSE(values->get_bounds()->has_lower());
  values->add({"Mon", 3});
  values->add({"Tue", 8});
  // Lies within 3 to 8, so it adds a record without moving either bound.
  values->add({"Mon", 5});
  ASSERT_EQ(values->size(), 3u);
  EXPECT_EQ(values->first().name, "Mon");
  EXPECT_EQ(values->get(1).name, "Tue");
  EXPECT_EQ(values->get(1).value, 8);
  EXPECT_EQ(values->last().value, 5) << "a repeated name is a new record";
  EXPECT_EQ(values->get_bounds()->get_lower(), 3);
  EXPECT_EQ(values->get_bounds()->get_upper(), 8);
}

TEST(StaticValues, NeverDropsAValue) {
  auto values = StaticValues::create();
  for (int i = 0; i < 50'000; ++i) values->add({"d", static_cast<double>(i)});
  ASSERT_EQ(values->size(), 50'000u);
  double expected = 0;
  // Each value equals its index, so a lost, repeated or swapped record breaks the comparison from
  // that place on.
  for (const NamedValue& value : *values.operator->()) EXPECT_EQ(value.value, expected++);
}

TEST(StaticValues, ClearKeepsTheBounds) {
  auto values = StaticValues::create();
  values->add({"Mon", 3});
  values->add({"Tue", 8});
  values->clear();
  EXPECT_TRUE(values->empty());
  EXPECT_EQ(values->get_bounds()->get_lower(), 3);
  // Had clear() reset the bounds, the upper one would now be 5 instead of 8.
  values->add({"Wed", 5});
  EXPECT_EQ(values->get_bounds()->get_upper(), 8);
}

TEST(StaticValues, StoresItsOwnCopyOfTheName) {
  auto values = StaticValues::create();
  NamedValue record{"Mon", 1};
  values->add(record);
  record.name = "changed";
  EXPECT_EQ(values->first().name, "Mon");
}

TEST(StaticValues, BoundsNotifyOnlyForAnotherObjectAndRefuseNull) {
  Ondrel::Testing::expect_bounds_property_rules(StaticValues::create());
}
