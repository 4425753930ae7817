#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include <ondrel/raster/extremes.hpp>
#include <ondrel/raster/value_steps.hpp>

namespace Ondrel::detail {

// An integer that orders finite doubles as their values do (-0 just below 0): a
// comparison of integers selects in a cycle, one of doubles takes several.
inline int64_t order_key(double value) {
  int64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits ^ ((bits >> 63) & INT64_MAX);
}

inline double from_order_key(int64_t key) {
  const int64_t bits = key ^ ((key >> 63) & INT64_MAX);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

/// The values of one strip that `StripPen::take_dense` takes, in order, and where their
/// extremes lie.
struct DenseStretch {
  int j;
  const TimestampedValue* first;
  const TimestampedValue* end;
  const TimestampedValue* least_at;  ///< the first of the smallest values
  const TimestampedValue* most_at;   ///< the first of the largest
  int64_t least, most;               ///< as order keys

  /// The values from `first` that stay in strip j, left of `edge` (steps), and their
  /// extremes: selected, not branched to. Inlined into its loops: a call would spill
  /// their registers at every strip.
  static DenseStretch in(int j, const TimestampedValue* first, const TimestampedValue* end, double edge,
                         const ValueSteps& steps);
};

__attribute__((always_inline)) inline DenseStretch DenseStretch::in(int j, const TimestampedValue* first,
                                                                    const TimestampedValue* end, double edge,
                                                                    const ValueSteps& steps) {
  DenseStretch stretch{j, first, first, first, first, INT64_MAX, INT64_MIN};
  const auto by_keys = [&stretch]() {
    for (const TimestampedValue* value = stretch.first; value != stretch.end; ++value) {
      take_extremes(order_key(value->value), value, stretch.least, stretch.least_at, stretch.most, stretch.most_at);
    }
  };
  // x grows with the stamp: four values lie in the strip when the last of them does.
  const auto in = [&](const TimestampedValue& value) { return steps.x_of(value) < edge; };
  const auto four_in = [&](const TimestampedValue* value) { return end - value >= 4 && in(value[3]); };
  const TimestampedValue* value = first;
  if (!four_in(value)) {
    // A few values: each a few selections.
    while (value != end && in(*value)) ++value;
    stretch.end = value;
    by_keys();
    return stretch;
  }
  // Many: the extremes as doubles, with the first block of values that holds each; a sum that
  // is not a number tells of a value that is not one, which no comparison orders.
  double least = HUGE_VAL, most = -HUGE_VAL, sum = 0;
  const TimestampedValue* least_from = first;
  const TimestampedValue* most_from = first;
  const auto take = [&](const TimestampedValue* from, double lo, double hi) {
    const bool lower = lo < least, higher = hi > most;
    least_from = lower ? from : least_from;
    most_from = higher ? from : most_from;
    least = lower ? lo : least;
    most = higher ? hi : most;
  };
  // Eight at a time while they last (a value costs about as much as its load), then four.
  const auto eight_in = [&](const TimestampedValue* value) { return end - value >= 8 && in(value[7]); };
  for (; eight_in(value); value += 8) {
    const double a = value[0].value, b = value[1].value, c = value[2].value, d = value[3].value;
    const double e = value[4].value, f = value[5].value, g = value[6].value, h = value[7].value;
    take(value, std::min(std::min(std::min(a, b), std::min(c, d)), std::min(std::min(e, f), std::min(g, h))),
         std::max(std::max(std::max(a, b), std::max(c, d)), std::max(std::max(e, f), std::max(g, h))));
    sum += ((a + b) + (c + d)) + ((e + f) + (g + h));
  }
  if (four_in(value)) {
    const double a = value[0].value, b = value[1].value, c = value[2].value, d = value[3].value;
    take(value, std::min(std::min(a, b), std::min(c, d)), std::max(std::max(a, b), std::max(c, d)));
    sum += (a + b) + (c + d);
    value += 4;
  }
  for (; value != end && in(*value); ++value) {
    take(value, value->value, value->value);
    sum += value->value;
  }
  stretch.end = value;
  if (!(sum != sum) & (least != 0) & (most != 0)) {
    while (least_from->value != least) ++least_from;
    while (most_from->value != most) ++most_from;
    stretch.least_at = least_from;
    stretch.most_at = most_from;
    stretch.least = order_key(least);
    stretch.most = order_key(most);
    return stretch;
  }
  // Not a number, or a zero, which the order keys tell from its negative.
  by_keys();
  return stretch;
}

}  // namespace Ondrel::detail
