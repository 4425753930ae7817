#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ondrel::detail {

/// Per strip, the vertical extent that a stroke covers at the strip's centre: the hull
/// of everything added to the strip, so adding is joining by union where the parts meet.
class StripSpans {
public:
  /// Empties `count` strips, reusing the storage while it is large enough.
  void reset(int count) {
    top_.assign(count, HUGE_VALF);
    bottom_.assign(count, -HUGE_VALF);
  }

  /// Widens strip `j` (ignored outside the grid) to cover `top` .. `bottom`.
  void widen(long j, double top, double bottom) {
    if (j >= 0 && j < static_cast<long>(top_.size())) widen_within(j, top, bottom);
  }

  /// As `widen`, for strip `j` within the grid.
  void widen_within(long j, double top, double bottom) {
    top_[j] = std::min(top_[j], static_cast<float>(top));
    bottom_[j] = std::max(bottom_[j], static_cast<float>(bottom));
  }

  /// The strips' tops and bottoms, for loops that widen strips as `widen_within` does.
  ///@{
  float* tops() { return top_.data(); }
  float* bottoms() { return bottom_.data(); }
  ///@}

  bool empty(int j) const { return !(top_[j] < bottom_[j]); }
  float top(int j) const { return top_[j]; }
  float bottom(int j) const { return bottom_[j]; }
  int count() const { return static_cast<int>(top_.size()); }

private:
  std::vector<float> top_;
  std::vector<float> bottom_;
};

}  // namespace Ondrel::detail
