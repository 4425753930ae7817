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
  // Halving commutes with a shift by whole steps, and the test reads the knots from the
  // first one: each part is kept from its first knot, where neither needs a subtraction.
  // In steps every distance is 256 times its pixels, exactly: so is the tolerance.
  constexpr double kTolerance = kFlatteningTolerance * kFlatteningTolerance * 65536;  // squared steps
  struct Part {
    int64_t ax, ay;                  // the first knot
    int64_t bx, by, cx, cy, dx, dy;  // the others, from it
    int halvings;
  };
  // Depth first, the earlier half on top: at most one pending half per halving.
  Part stack[32];
  int size = 1;
  stack[0] = {k.ax, k.ay, k.bx - k.ax, k.by - k.ay, k.cx - k.ax, k.cy - k.ay, k.dx - k.ax, k.dy - k.ay,
              halvings < 31 ? halvings : 31};
  while (size > 0) {
    Part& p = stack[size - 1];
    const auto d = [](int64_t steps) { return static_cast<double>(steps); };
    const Knots from_a{{0, 0}, {d(p.bx), d(p.by)}, {d(p.cx), d(p.cy)}, {d(p.dx), d(p.dy)}};
    if (p.halvings == 0 || flattening::within(from_a, kTolerance)) {
      to(pixels(p.ax + p.dx), pixels(p.ay + p.dy));
      --size;
      continue;
    }
    // Halved from the first knot, at 0.
    const int64_t abx = halfway(0, p.bx), aby = halfway(0, p.by);
    const int64_t bcx = halfway(p.bx, p.cx), bcy = halfway(p.by, p.cy);
    const int64_t cdx = halfway(p.cx, p.dx), cdy = halfway(p.cy, p.dy);
    const int64_t abcx = halfway(abx, bcx), abcy = halfway(aby, bcy);
    const int64_t bcdx = halfway(bcx, cdx), bcdy = halfway(bcy, cdy);
    const int64_t mx = halfway(abcx, bcdx), my = halfway(abcy, bcdy);
    const int left = p.halvings - 1;
    const int64_t ax = p.ax, ay = p.ay;
    p = {ax + mx, ay + my, bcdx - mx, bcdy - my, cdx - mx, cdy - my, p.dx - mx, p.dy - my, left};
    stack[size++] = {ax, ay, abx, aby, abcx, abcy, mx, my, left};
  }
}

namespace cubic_chords {

// Whether the part from 0 to the knots `b`, `c` and `d` (steps) is flat enough to be a
// chord, as `flatten_fixed_cubic` tells, with `left` halvings left. Either inner knot
// beyond the tolerance tells it is not: `c_first` looks at c's distance first, which
// towards a curve's end is mostly the one beyond, so that b's is not needed.
inline bool flat(int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy, int left, bool c_first) {
  constexpr double kTolerance = kFlatteningTolerance * kFlatteningTolerance * 65536;  // squared steps
  const auto d = [](int64_t steps) { return static_cast<double>(steps); };
  const Knot b{d(bx), d(by)}, c{d(cx), d(cy)};
  return left <= 0 || flattening::within({{0, 0}, c_first ? c : b, c_first ? b : c, {d(dx), d(dy)}}, kTolerance);
}

}  // namespace cubic_chords

/// Where the first chord of `flatten_fixed_cubic(k, halvings, ...)` ends, pixels: found by
/// halving towards the start only, as that flattening halves.
inline Knot first_chord_end(const FixedKnots& k, int halvings) {
  using cubic_chords::halfway;
  int64_t bx = k.bx - k.ax, by = k.by - k.ay, cx = k.cx - k.ax, cy = k.cy - k.ay, dx = k.dx - k.ax, dy = k.dy - k.ay;
  for (int left = halvings; !cubic_chords::flat(bx, by, cx, cy, dx, dy, left, false); --left) {
    const int64_t abx = halfway(0, bx), aby = halfway(0, by), bcx = halfway(bx, cx), bcy = halfway(by, cy);
    const int64_t abcx = halfway(abx, bcx), abcy = halfway(aby, bcy);
    dx = halfway(abcx, halfway(bcx, halfway(cx, dx)));
    dy = halfway(abcy, halfway(bcy, halfway(cy, dy)));
    bx = abx;
    by = aby;
    cx = abcx;
    cy = abcy;
  }
  return {cubic_chords::pixels(k.ax + dx), cubic_chords::pixels(k.ay + dy)};
}

/// Where the last chord of `flatten_fixed_cubic(k, halvings, ...)` starts, pixels: found by
/// halving towards the end only, each part kept from its start as that flattening keeps it.
inline Knot last_chord_start(const FixedKnots& k, int halvings) {
  using cubic_chords::halfway;
  int64_t ax = k.ax, ay = k.ay;
  int64_t bx = k.bx - ax, by = k.by - ay, cx = k.cx - ax, cy = k.cy - ay, dx = k.dx - ax, dy = k.dy - ay;
  for (int left = halvings; !cubic_chords::flat(bx, by, cx, cy, dx, dy, left, true); --left) {
    const int64_t abx = halfway(0, bx), aby = halfway(0, by), bcx = halfway(bx, cx), bcy = halfway(by, cy);
    const int64_t cdx = halfway(cx, dx), cdy = halfway(cy, dy);
    const int64_t bcdx = halfway(bcx, cdx), bcdy = halfway(bcy, cdy);
    const int64_t mx = halfway(halfway(abx, bcx), bcdx), my = halfway(halfway(aby, bcy), bcdy);
    ax += mx;
    ay += my;
    bx = bcdx - mx;
    by = bcdy - my;
    cx = cdx - mx;
    cy = cdy - my;
    dx -= mx;
    dy -= my;
  }
  return {cubic_chords::pixels(ax), cubic_chords::pixels(ay)};
}

}  // namespace Ondrel::detail
