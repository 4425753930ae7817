#pragma once

#include <cstring>

namespace Ondrel::detail {

/// std::max and std::min of the raster's arithmetic, lane by lane where `T` is a vector
/// of GCC's extension (and as std::max and std::min where it is a number).
///@{
template <typename T>
T larger(T a, T b) {
  return a < b ? b : a;
}
template <typename T>
T smaller(T a, T b) {
  return b < a ? b : a;
}
///@}

/// The lanes of `T` from the floats at `at`, and back, however `at` is aligned.
///@{
template <typename T>
T load_lanes(const float* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
template <typename T>
void store_lanes(float* at, const T& value) {
  std::memcpy(at, &value, sizeof value);
}
///@}

}  // namespace Ondrel::detail
