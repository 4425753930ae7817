#pragma once

#include <glibmm/ustring.h>

#include <vector>

namespace Ondrel {

/// Number of decimal digits of `value`: 0 for 0, 2 for -15.
int num_of_digits(int value);

/// Whether `value` differs from its truncation to a 32-bit integer.
/// NaN, infinities and values outside the 32-bit range count as fractional.
bool has_fractional_part(float value);

/// Rounds `value` up to a multiple of the power of ten below it: 101 gives 200, 0.5 gives 0.6.
/// NaN and infinities are returned unchanged; a result beyond the float range is infinite.
float cap(float value);

/// Value label of the y axis: two decimals when `value` has a fractional part, none
/// otherwise, then `unit` with no space ("2.50", "40ms").
Glib::ustring format_for_y_axis(const Glib::ustring& unit, float value);

/// Candidate numbers of tick intervals for `value`, largest first (100 gives 50, 25, 10, 5, 2, 1).
///
/// Values below 10 are scaled up first. The divisors are looked for in the scaled value
/// when it is a whole number of at most 2^31 - 1; otherwise (non-finite, negative, zero
/// or larger) the list is empty, so the scan is bounded by about 46,000 steps.
std::vector<float> golden_divisors(float value);

}  // namespace Ondrel
