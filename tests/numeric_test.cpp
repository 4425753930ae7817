/*
 * Checks the number helpers against tables of inputs and expected results, from everyday values to
 * the limits of int and float. Each loop streams the input into the failure message, which tells
 * the failing row.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <ondrel/core/numeric.hpp>

using namespace Ondrel;

// Zero counts as having no digits and a sign is not counted. The smallest int is listed because
// its absolute value does not fit in an int.
TEST(Numeric, NumOfDigits) {
  const std::vector<std::pair<int, int>> cases = {
      {0, 0}, {7, 1}, {100, 3}, {-15, 2}, {2147483647, 10}, {std::numeric_limits<int>::min(), 10}};
  for (const auto& [value, digits] : cases) EXPECT_EQ(num_of_digits(value), digits) << value;
}

// False means a whole number within the range of int: -2147483648 still fits, 3e9 does not and so
// reports true, as do NaN and the infinities.
TEST(Numeric, HasFractionalPart) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<float, bool>> cases = {
      {2.5f, true},  {-3.0f, false},         {0.0f, false}, {1e9f, false}, {-2147483648.0f, false},
      {3e9f, true},  {NAN, true},             {inf, true},   {-inf, true},  {FLT_MIN / 4, true},
      {1e-45f, true}};
  for (const auto& [value, fractional] : cases) EXPECT_EQ(has_fractional_part(value), fractional) << value;
}

// For 101 the power of ten is 100, so it goes up to 200, while 100 already is a multiple and
// stays. Below 1 the step is 0.1.
TEST(Numeric, CapRoundsUpToAMultipleOfThePowerOfTenBelow) {
  const std::vector<std::pair<float, float>> cases = {
      {100, 100}, {101, 200}, {15, 20},       {9.5f, 10},  {0, 0},        {0.05f, 0.1f},   {0.5f, 0.6f},
      {0.1f, 0.2f}, {0.7f, 0.7f}, {0.9f, 0.9f}, {-5, -5},  {-15, 0},      {42, 50},        {99.3f, 100},
      {1e9f, 1e9f}, {123456789.0f, 200000000.0f}, {3.5e12f, 4e12f}};
  for (const auto& [value, expected] : cases) EXPECT_FLOAT_EQ(cap(value), expected) << value;
}

TEST(Numeric, CapOfExtremeValuesStaysDefined) {
  const float inf = std::numeric_limits<float>::infinity();
  // NaN compares unequal even to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(cap(NAN)));
  EXPECT_EQ(cap(inf), inf);
  EXPECT_EQ(cap(-inf), -inf);
  EXPECT_EQ(cap(FLT_MAX), inf);  // 4e38 does not fit in a float
  EXPECT_FLOAT_EQ(cap(1e-45f), 0.1f);
}

// Whole values print without decimals, others with two. The unit is appended as plain text, so
// percent signs in it must come out unchanged.
TEST(Numeric, FormatForYAxis) {
  const std::vector<std::tuple<const char*, float, const char*>> cases = {
      {"", 40, "40"}, {"", 2.5f, "2.50"}, {"", 0.2f, "0.20"}, {"ms", 0.2f, "0.20ms"},
      {"", 3, "3"},   {"%s%n", 1, "1%s%n"}, {"", -2.25f, "-2.25"}};
  for (const auto& [unit, value, text] : cases) EXPECT_EQ(format_for_y_axis(unit, value), text) << value;
}

// Each entry is half the one before or, where that is not whole, the one before divided by 2.5: 70
// gives 35, then 14 because 17.5 is not whole, then 7.
TEST(Numeric, GoldenDivisors) {
  using List = std::vector<float>;
  const List hundred = {50, 25, 10, 5, 2, 1};
  const std::vector<std::pair<float, List>> cases = {
      {0, {}},         {100, hundred}, {1, hundred}, {5, hundred}, {0.1f, hundred},
      {10, {5, 2, 1}}, {20, {10, 5, 2, 1}}, {50, {25, 10, 5, 2, 1}}, {70, {35, 14, 7}},
      {7, {70, 35, 14, 7}}, {3, {60, 30, 15, 6, 3}}, {300, {150, 75, 30, 15, 6, 3}}, {0.6f, {}}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(golden_divisors(value), expected) << value;
}

// Halving infinity gives infinity again, so a search that waits for a fraction would not end.
TEST(Numeric, GoldenDivisorsOfValuesWithoutWholeDivisorsEndAtOnce) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const float value : {inf, -inf, NAN, 1e30f, FLT_MAX, -FLT_MAX, 3e9f, FLT_MIN / 8}) {
    EXPECT_TRUE(golden_divisors(value).empty()) << value;
  }
  // A large value alone does not empty the list: 1e9 fits in an int, 3e9 does not.
  EXPECT_FALSE(golden_divisors(1e9f).empty());
}
