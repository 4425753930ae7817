#pragma once

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

/// Cairo's flattening tolerance, in device pixels.
constexpr double kFlatteningTolerance = 0.1;

/// A control point of a cubic Bézier curve.
struct Knot {
  double x, y;
};

/// The four control points of a cubic Bézier curve.
struct Knots {
  Knot a, b, c, d;
};

namespace flattening {

// Cairo halves on its 1/256 pixel grid, rounding down: p + ((q - p) >> 1) in its units.
inline double halfway(double p, double q) { return p + std::floor((q - p) * 128) / 256; }
inline Knot halfway(const Knot& p, const Knot& q) { return {halfway(p.x, q.x), halfway(p.y, q.y)}; }

// The squared distance of `p` from the segment from `a` along (dx, dy), of squared length `length`.
inline double squared_distance(const Knot& a, const Knot& p, double dx, double dy, double length) {
  double px = p.x - a.x, py = p.y - a.y;
  const double along = px * dx + py * dy;
  if (along >= length) {
    px -= dx;
    py -= dy;
  } else if (along > 0) {
    px -= along / length * dx;
    py -= along / length * dy;
  }
  return px * px + py * py;
}

// How far the inner control points lie from the chord at most, squared: the curve lies
// within their hull.
inline double squared_error(const Knots& k) {
  const double dx = k.d.x - k.a.x, dy = k.d.y - k.a.y;
  const double length = dx * dx + dy * dy;
  if (length == 0) {
    return std::max((k.b.x - k.a.x) * (k.b.x - k.a.x) + (k.b.y - k.a.y) * (k.b.y - k.a.y),
                    (k.c.x - k.a.x) * (k.c.x - k.a.x) + (k.c.y - k.a.y) * (k.c.y - k.a.y));
  }
  return std::max(squared_distance(k.a, k.b, dx, dy, length), squared_distance(k.a, k.c, dx, dy, length));
}

// Whether `squared_error(k) < limit` for finite knots, without the second distance when
// the first is beyond.
inline bool within(const Knots& k, double limit) {
  const double dx = k.d.x - k.a.x, dy = k.d.y - k.a.y;
  const double length = dx * dx + dy * dy;
  if (length == 0) return squared_error(k) < limit;
  return squared_distance(k.a, k.b, dx, dy, length) < limit && squared_distance(k.a, k.c, dx, dy, length) < limit;
}

}  // namespace flattening

/// Calls `to(x, y)` with the end of each chord of the cubic `k` (device pixels, on the
/// 1/256 pixel grid), halved as Cairo halves a curve it strokes: on that grid, until the
/// inner control points lie within the tolerance of the chord, or `halvings` run out.
/// The chords are then Cairo's own.
template <typename To>
void flatten_cubic(const Knots& k, int halvings, To&& to) {
  if (halvings == 0 || flattening::squared_error(k) < kFlatteningTolerance * kFlatteningTolerance) {
    to(k.d.x, k.d.y);
    return;
  }
  using flattening::halfway;
  const Knot ab = halfway(k.a, k.b), bc = halfway(k.b, k.c), cd = halfway(k.c, k.d);
  const Knot abc = halfway(ab, bc), bcd = halfway(bc, cd);
  const Knot middle = halfway(abc, bcd);
  flatten_cubic({k.a, ab, abc, middle}, halvings - 1, to);
  flatten_cubic({middle, bcd, cd, k.d}, halvings - 1, to);
}

}  // namespace Ondrel::detail
