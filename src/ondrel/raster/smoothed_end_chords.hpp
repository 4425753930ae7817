#pragma once

#include <algorithm>
#include <array>

#include <ondrel/geometry/cubic_flattening.hpp>

namespace Ondrel::detail {

namespace smoothed_end_chords {

// The smoothed line's curve from (0, 0) to (1, 1) (see `is_smoothed_curve`), halved k
// times towards its start, is the part up to t = 2^-k, whose knots are (0, 0), (t / 2, 0),
// (t - t^2 / 2, t^2) and its end (x(t), y(t)). Scaled to a curve w wide and h high, each
// inner knot lies w h area / sqrt(w^2 x^2 + h^2 y^2) from the chord, across it: per
// halving, the larger area and the end's coordinates, squared.
struct Halving {
  double area, x, y;
};

constexpr int kMostHalvings = 8;

constexpr Halving halving(int k) {
  double t = 1;
  for (int i = 0; i < k; ++i) t /= 2;
  const double x = t * (1.5 + t * (-1.5 + t)), y = t * t * (3 - 2 * t);
  const double b = t / 2 * y, c = (t - t * t / 2) * y - t * t * x;
  const double c_size = c < 0 ? -c : c;
  const double larger = b > c_size ? b : c_size;
  return {larger * larger, x * x, y * y};
}

constexpr std::array<Halving, kMostHalvings + 1> halvings() {
  std::array<Halving, kMostHalvings + 1> table{};
  for (int k = 0; k <= kMostHalvings; ++k) table[k] = halving(k);
  return table;
}

inline constexpr std::array<Halving, kMostHalvings + 1> kHalvings = halvings();

}  // namespace smoothed_end_chords

/// How many times the flattening halves a smoothed line's curve `width` wide and `height`
/// high (device pixels) towards its start, and (the curve being symmetric about its
/// middle) towards its end, before the part there lies within the tolerance: told from
/// the curve's exact shape in a few products a halving. Cairo's halving rounds to 1/256
/// pixel, and the inner knots may lie a step off the middle: -1 where that could tell
/// another count, at most `halvings`.
inline int smoothed_end_halvings(double width, double height, int halvings) {
  using smoothed_end_chords::kHalvings;
  constexpr double kTolerance = kFlatteningTolerance * kFlatteningTolerance;
  // The inner knots a step (1/256 pixel) off the middle move the distances by up to a
  // step in half the width, the squares twice that; the rounded ends by less: a margin of
  // twice as much again.
  const double clear = 1.04 + 1 / (32 * width);
  const double w2 = width * width, h2 = height * height, area = w2 * h2;
  const int most = std::min(halvings, smoothed_end_chords::kMostHalvings);
  for (int k = 0; k < most; ++k) {
    const double distance = area * kHalvings[k].area, limit = kTolerance * (w2 * kHalvings[k].x + h2 * kHalvings[k].y);
    if (distance * clear < limit) return k;
    if (distance < limit * clear) return -1;
  }
  return most == halvings ? most : -1;
}

}  // namespace Ondrel::detail
