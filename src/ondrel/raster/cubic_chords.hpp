#pragma once

#include <cmath>
#include <cstdint>

#include <ondrel/geometry/cubic_flattening.hpp>

namespace Ondrel::detail {

/// A cubic's control points in steps of 1/256 pixel, the grid Cairo halves curves on.
struct FixedKnots {
  int64_t ax, ay, bx, by, cx, cy, dx, dy;

  /// The knots `k` as steps, when each lies on the grid within reach of exact halving.
  static bool of(const Knots& k, FixedKnots& fixed);
};

namespace cubic_chords {

// Far beyond any mask, near enough that every difference and sum stays exact in a double.
constexpr double kReach = 0x1p40;
constexpr double kPixelsPerStep = 1.0 / 256;

inline bool step_of(double pixels, int64_t& steps) {
  const double scaled = pixels * 256;
  if (!(std::abs(scaled) < kReach)) return false;
  steps = static_cast<int64_t>(scaled);
  return static_cast<double>(steps) == scaled;
}

inline double pixels(int64_t steps) { return static_cast<double>(steps) * kPixelsPerStep; }

// Cairo's halving: p + ((q - p) >> 1), rounding down.
inline int64_t halfway(int64_t p, int64_t q) { return p + ((q - p) >> 1); }

}  // namespace cubic_chords

inline bool FixedKnots::of(const Knots& k, FixedKnots& f) {
  using cubic_chords::step_of;
  return step_of(k.a.x, f.ax) && step_of(k.a.y, f.ay) && step_of(k.b.x, f.bx) && step_of(k.b.y, f.by) &&
         step_of(k.c.x, f.cx) && step_of(k.c.y, f.cy) && step_of(k.d.x, f.dx) && step_of(k.d.y, f.dy);
}

/// `flatten_cubic` of `k` in whole steps, without a call or a rounding per halving: the
/// same chords, told apart by the same test on the same (exact) pixel positions.
template <typename To>
void flatten_fixed_cubic(const FixedKnots& k, int halvings, To&& to) {
  using cubic_chords::halfway;
  using cubic_chords::pixels;
  // Depth first, the earlier half on top: at most one pending half per halving.
  struct Pending {
    FixedKnots knots;
    int halvings;
  };
  Pending stack[32];
  int size = 1;
  stack[0] = {k, halvings < 31 ? halvings : 31};
  while (size > 0) {
    Pending& top = stack[size - 1];
    const FixedKnots c = top.knots;
    // The test reads the knots from the first one, exact both ways: Cairo's own decision.
    const Knots from_a{{0, 0},
                       {pixels(c.bx - c.ax), pixels(c.by - c.ay)},
                       {pixels(c.cx - c.ax), pixels(c.cy - c.ay)},
                       {pixels(c.dx - c.ax), pixels(c.dy - c.ay)}};
    if (top.halvings == 0 || flattening::squared_error(from_a) < kFlatteningTolerance * kFlatteningTolerance) {
      to(pixels(c.dx), pixels(c.dy));
      --size;
      continue;
    }
    const int64_t abx = halfway(c.ax, c.bx), aby = halfway(c.ay, c.by);
    const int64_t bcx = halfway(c.bx, c.cx), bcy = halfway(c.by, c.cy);
    const int64_t cdx = halfway(c.cx, c.dx), cdy = halfway(c.cy, c.dy);
    const int64_t abcx = halfway(abx, bcx), abcy = halfway(aby, bcy);
    const int64_t bcdx = halfway(bcx, cdx), bcdy = halfway(bcy, cdy);
    const int64_t mx = halfway(abcx, bcdx), my = halfway(abcy, bcdy);
    const int left = top.halvings - 1;
    top = {{mx, my, bcdx, bcdy, cdx, cdy, c.dx, c.dy}, left};
    stack[size++] = {{c.ax, c.ay, abx, aby, abcx, abcy, mx, my}, left};
  }
}

}  // namespace Ondrel::detail
