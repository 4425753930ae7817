#pragma once

#include <algorithm>

namespace Ondrel::detail {

/// How much of a strip is covered at each y: nothing above `a`, rising evenly to
/// `value` at `b`, `value` down to `c`, falling evenly to nothing at `d`. A box has
/// a = b and c = d; the bars of a strip rise over the band their tops spread across.
struct StripProfile {
  float a = 0, b = 0, c = 0, d = 0;
  float value = 0;

  static StripProfile box(float top, float bottom, float value = 1) { return {top, top, bottom, bottom, value}; }

  /// The coverage integrated from the top down to `y`.
  double integral_to(double y) const {
    if (y <= a) return 0;
    const double rise = b - a, fall = d - c;
    if (y < b) return value * (y - a) * (y - a) / (2 * rise);
    const double risen = value * rise / 2;
    if (y <= c) return risen + value * (y - b);
    const double flat = risen + value * (c - b);
    if (y < d) return flat + value * ((y - c) - (y - c) * (y - c) / (2 * fall));
    return flat + value * fall / 2;
  }
};

}  // namespace Ondrel::detail
