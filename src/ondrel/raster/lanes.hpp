#pragma once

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

}  // namespace Ondrel::detail
