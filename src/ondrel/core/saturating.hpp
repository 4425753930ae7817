#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Ondrel::detail {

/// Truncation towards zero to a 32-bit integer, saturating at the ends of the range
/// (NaN gives 0), so that no value reaches the undefined float-to-int conversion.
inline int32_t saturating_int(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

/// Narrowing to single precision that saturates to an infinity instead of overflowing.
inline float saturating_float(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace Ondrel::detail
