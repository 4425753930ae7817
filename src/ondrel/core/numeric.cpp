/*
 * Does the arithmetic behind axis labels and tick counts. `cap` finds its power of ten by counting
 * digits, `golden_divisors` uses `cap` to scale small values up before it looks for divisors, and
 * the label chooses its decimals by `has_fractional_part`.
 */
#include <ondrel/core/numeric.hpp>

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <ondrel/core/saturating.hpp>

namespace Ondrel {

namespace {

// Divisors are whole 32-bit numbers; a larger working value has none we can scan for.
constexpr float kLargestScannedValue = 2147483520.0f;  // the largest float below 2^31

// The upper test is strict because 2^31 is exact as a float and 2^31 - 1 is not. NaN fails both
// tests.
bool fits_int32(float value) { return value >= -2147483648.0f && value < 2147483648.0f; }

// Digits of the integer part of `value`, also beyond the 32-bit range.
int integer_digits(double value) {
  const double magnitude = std::trunc(std::fabs(value));
  if (magnitude < 2147483648.0) return num_of_digits(static_cast<int32_t>(magnitude));
  // The logarithm may round across a power of ten; the two checks below correct the count by one
  // either way.
  int digits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  if (std::pow(10.0, digits - 1) > magnitude) --digits;
  if (std::pow(10.0, digits) <= magnitude) ++digits;
  return digits;
}

}  // namespace

int num_of_digits(int value) {
  int count = 0;
  while (value != 0) {
    value /= 10;
    ++count;
  }
  return count;
}

bool has_fractional_part(float value) {
  if (!fits_int32(value)) return true;
  return static_cast<float>(static_cast<int32_t>(value)) != value;
}

float cap(float value) {
  if (!std::isfinite(value)) return value;
  // 250 has three digits, so the step is 100; the remainder 50 leaves a delta of 50, giving 300. A
  // value of 0.5 has no integer digits, so its step is 0.1.
  const double size = std::pow(10.0, integer_digits(value) - 1);
  if (std::fmod(static_cast<double>(value), size) == 0) return value;
  double integer_part = 0;
  const double fractional_part = std::modf(value / size, &integer_part) * size;
  const double delta = size - fractional_part;
  return detail::saturating_float(value + delta);
}

Glib::ustring format_for_y_axis(const Glib::ustring& unit, float value) {
  const char* pattern = has_fractional_part(value) ? "%0.2f" : "%0.0f";
  const std::unique_ptr<gchar, decltype(&g_free)> number(g_strdup_printf(pattern, static_cast<double>(value)),
                                                         &g_free);
  return Glib::ustring(number.get()) + unit;
}

std::vector<float> golden_divisors(float value) {
  std::vector<float> result;
  if (value == 0) return result;
  // For 4, 100 / 4 is 25, capped to 30, so the divisors are those of 120.
  const float factor = value < 10 ? cap(100.0f / value) : 1.0f;
  const float working_value = value * factor;
  if (!(working_value >= 1.0f && working_value <= kLargestScannedValue)) return result;
  const float root = std::sqrt(working_value);

  std::vector<int32_t> divs;
  for (int32_t i = 1; root >= static_cast<float>(i); ++i) {
    // A fractional working value already fails at 1, which leaves the list empty.
    if (std::fmod(working_value, static_cast<float>(i)) != 0) continue;
    divs.push_back(i);
    const auto quotient = static_cast<int32_t>(working_value / static_cast<float>(i));
    // The root of a square, such as 10 for 100, is listed once.
    if (quotient != i) divs.push_back(quotient);
  }
  if (divs.empty()) return result;
  std::sort(divs.begin(), divs.end());

  int32_t last_div = divs.back();
  for (auto it = divs.rbegin(); it != divs.rend(); ++it) {
    // Integer division accepts any ratio from 2 to just under 3: from 100 the walk takes 50, 25,
    // skips 20, then takes 10.
    if (*it != 0 && last_div / *it == 2) {
      result.push_back(static_cast<float>(*it));
      last_div = *it;
    }
  }
  return result;
}

}  // namespace Ondrel
