#include <ondrel/raster/strip_pen.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

namespace {

// Cairo's flattening tolerance (device pixels) and its way of flattening, so that a
// flattened curve has the vertices of Cairo's own.
constexpr double kTolerance = 0.1;
// Halving a cubic quarters its distance from its chord: eight halvings flatten a curve
// that bends by thousands of pixels, and bound the cost of one far outside the mask.
constexpr int kMaxHalvings = 8;

struct Knot {
  double x, y;
};
struct Knots {
  Knot a, b, c, d;
};

Knot halfway(const Knot& p, const Knot& q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

// The squared distance of `p` from the segment from `a` along (dx, dy), of squared length `length`.
double squared_distance(const Knot& a, const Knot& p, double dx, double dy, double length) {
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
double squared_error(const Knots& k) {
  const double dx = k.d.x - k.a.x, dy = k.d.y - k.a.y;
  const double length = dx * dx + dy * dy;
  if (length == 0) {
    return std::max((k.b.x - k.a.x) * (k.b.x - k.a.x) + (k.b.y - k.a.y) * (k.b.y - k.a.y),
                    (k.c.x - k.a.x) * (k.c.x - k.a.x) + (k.c.y - k.a.y) * (k.c.y - k.a.y));
  }
  return std::max(squared_distance(k.a, k.b, dx, dy, length), squared_distance(k.a, k.c, dx, dy, length));
}

// Calls `to(x, y)` with the end of each chord of the cubic `k`, halved until each lies
// within kTolerance of its piece or `halvings` run out.
template <typename To>
void flatten(const Knots& k, int halvings, To to) {
  if (halvings == 0 || squared_error(k) < kTolerance * kTolerance) {
    to(k.d.x, k.d.y);
    return;
  }
  const Knot ab = halfway(k.a, k.b), bc = halfway(k.b, k.c), cd = halfway(k.c, k.d);
  const Knot abc = halfway(ab, bc), bcd = halfway(bc, cd);
  const Knot middle = halfway(abc, bcd);
  flatten({k.a, ab, abc, middle}, halvings - 1, to);
  flatten({middle, bcd, cd, k.d}, halvings - 1, to);
}

}  // namespace

StripPen::StripPen(const RasterTarget& target, const StripGrid& grid, const StrokeStyle& style,
                   CenterlineEnvelope& dense, StripSpans& spans, CenterlineEnvelope* centre)
    : target_(target), grid_(grid), dense_(dense), centre_(centre), stroker_(grid, spans, style) {
  const double reach = style.half_width * std::max(style.miter_limit, M_SQRT2) + 1;
  low_ = grid.left(0) - reach;
  high_ = grid.left(grid.count) + reach;
}

void StripPen::move_to(double x, double y) {
  end_run();
  has_point_ = true;
  x_ = mask_x(x);
  y_ = target_.mask_y(y);
}

void StripPen::curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!has_point_) move_to(x1, y1);
  const double ax = x_, ay = y_;
  const double bx = mask_x(x1), by = target_.mask_y(y1);
  const double cx = mask_x(x2), cy = target_.mask_y(y2);
  const double dx = mask_x(x3), dy = target_.mask_y(y3);
  const double span = std::max({ax, bx, cx, dx}) - std::min({ax, bx, cx, dx});
  const bool hidden = std::max({ax, bx, cx, dx}) < low_ || std::min({ax, bx, cx, dx}) > high_;
  if (span < kDenseWidth || hidden || !std::isfinite(span)) {
    to(dx, dy);
    return;
  }
  flatten({{ax, ay}, {bx, by}, {cx, cy}, {dx, dy}}, kMaxHalvings, [this](double x, double y) { to(x, y, true); });
}

void StripPen::finish() { end_run(); }


void StripPen::end_run() {
  if (segments_ > 0) {
    if (first_sparse_) stroker_.cap(sx_, sy_, s2x_, s2y_);
    if (sparse_) stroker_.cap(x_, y_, px_, py_);
  }
  segments_ = 0;
  has_point_ = false;
}

}  // namespace Ondrel::detail
