#include <ondrel/raster/segment_stroker.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <ondrel/raster/lanes.hpp>

namespace Ondrel::detail {

namespace {

// Widens strip j of a StripSpans' `tops` and `bottoms` as its `widen_within` does.
void widen(float* tops, float* bottoms, long j, double top, double bottom) {
  tops[j] = std::min(tops[j], static_cast<float>(top));
  bottoms[j] = std::max(bottoms[j], static_cast<float>(bottom));
}

// Two strips' worth of the same arithmetic, one in each lane: a pair of strips costs
// about what one does.
using Pair = double __attribute__((vector_size(16)));
using FloatPair = float __attribute__((vector_size(8)));

// `widen` of the two strips from `tops` and `bottoms` where top <= bottom.
void widen_pair(float* tops, float* bottoms, Pair top, Pair bottom) {
  // Elsewhere both become NaN, which neither std::min nor std::max takes over a number.
  using Bits = int64_t __attribute__((vector_size(16)));
  const Bits uncovered = ~(top <= bottom);
  const FloatPair to_top =
      __builtin_convertvector(reinterpret_cast<Pair>(reinterpret_cast<Bits>(top) | uncovered), FloatPair);
  const FloatPair to_bottom =
      __builtin_convertvector(reinterpret_cast<Pair>(reinterpret_cast<Bits>(bottom) | uncovered), FloatPair);
  store_lanes(tops, smaller(load_lanes<FloatPair>(tops), to_top));
  store_lanes(bottoms, larger(load_lanes<FloatPair>(bottoms), to_bottom));
}

}  // namespace

StrokeStyle StrokeStyle::of(cairo_t* cr, double scale) {
  StrokeStyle style;
  const double width = cairo_get_line_width(cr) * scale;
  style.half_width = std::isnan(width) ? 0 : std::clamp(width, 0.0, kMaxWidth) / 2;
  style.join = cairo_get_line_join(cr);
  style.cap = cairo_get_line_cap(cr);
  style.miter_limit = cairo_get_miter_limit(cr);
  return style;
}

Heading SegmentStroker::segment(double ax, double ay, double bx, double by) { return stroke(ax, ay, bx, by); }

Heading SegmentStroker::segment_after(const Heading& in, double ax, double ay, double bx, double by) {
  const Heading out = stroke(ax, ay, bx, by);
  join_as(ax, ay, in, out, JoinPart::outer_edges);
  return out;
}

inline Heading SegmentStroker::stroke(double ax, double ay, double bx, double by) {
  const double ex = bx - ax, ey = by - ay;
  const double length = Heading::length_of(ex, ey);
  if (!Heading::has_direction(length)) return {};
  rectangle(ax, ay, bx, by, length);
  return {ex / length, ey / length, true};
}

// Inlined into each caller: a call would spill the caller's registers around the strips.
__attribute__((always_inline)) inline void SegmentStroker::rectangle(double ax, double ay, double bx, double by,
                                                                     double length) {
  const double h = style_.half_width;
  if (!(h > 0)) return;
  const double ex = bx - ax, ey = by - ay;
  if (ex == 0 || ey == 0) {
    upright_rectangle(ax, ay, bx, by);
    return;
  }
  // The corners lie a reach left and right of the ends. Within them, the rectangle is
  // where it lies within half a width of the centre line, across it, and between the
  // lines at right angles to it through either end: the one through the end it leaves
  // going down bounds from above.
  const double reach = h * std::abs(ey) / length;
  const double slope = ey / ex, thickness = h * length / std::abs(ex), across = -ex / ey;
  long first = 0, last = -1;
  centres_within(grid_, std::min(ax, bx) - reach, std::max(ax, bx) + reach, first, last);
  float* const tops = spans_.tops();
  float* const bottoms = spans_.bottoms();
  const auto strips = [&](double upper_x, double upper_y, double lower_x, double lower_y) {
    // Of a strip whose centre lies at x, or of two at once.
    const auto bounds = [&](auto x, auto& top, auto& bottom) {
      const auto centre = ay + (x - ax) * slope;
      top = larger(centre - thickness, upper_y + (x - upper_x) * across);
      bottom = smaller(centre + thickness, lower_y + (x - lower_x) * across);
    };
    const double x = grid_.center(static_cast<int>(first));
    Pair xs = {x, x + StripGrid::kWidth};
    long j = first;
    for (; j < last; j += 2, xs += 2 * StripGrid::kWidth) {
      Pair top, bottom;
      bounds(xs, top, bottom);
      widen_pair(tops + j, bottoms + j, top, bottom);
    }
    if (j == last) {
      double top = 0, bottom = 0;
      bounds(xs[0], top, bottom);
      if (top <= bottom) widen(tops, bottoms, j, top, bottom);
    }
  };
  // Either way round, so that each bound's distance from its end is one subtraction.
  if (ey > 0) {
    strips(ax, ay, bx, by);
  } else {
    strips(bx, by, ax, ay);
  }
}

// Out of line, so that the strokes of the others do not keep its registers.
__attribute__((noinline)) void SegmentStroker::upright_rectangle(double ax, double ay, double bx, double by) {
  const double h = style_.half_width;
  const double reach = ax == bx ? h : 0;
  const double top = ay == by ? ay - h : std::min(ay, by), bottom = ay == by ? ay + h : std::max(ay, by);
  for_centres(std::min(ax, bx) - reach, std::max(ax, bx) + reach,
              [&](long j, double) { spans_.widen_within(j, top, bottom); });
}

void SegmentStroker::join(double bx, double by, const Heading& in, const Heading& out, JoinPart part) {
  join_as(bx, by, in, out, part);
}

inline void SegmentStroker::join_as(double bx, double by, const Heading& in, const Heading& out, JoinPart part) {
  if (!in.valid || !out.valid) return;
  const double d1x = in.x, d1y = in.y, d2x = out.x, d2y = out.y;
  const double cross = d1x * d2y - d1y * d2x;
  const double dot = d1x * d2x + d1y * d2y;
  if (cross == 0 && dot > 0) return;  // straight on: the rectangles meet edge to edge
  if (style_.join == CAIRO_LINE_JOIN_ROUND) {
    disk(bx, by);
    return;
  }
  // The outer side is the one the line turns away from.
  const double side = cross > 0 ? -style_.half_width : style_.half_width;
  const Vertex b{bx, by};
  const Vertex o1{bx - d1y * side, by + d1x * side};
  const Vertex o2{bx - d2y * side, by + d2x * side};
  if (style_.miters(dot)) {
    const double k = 1 / (1 + dot);
    const Vertex tip{bx + (o1.x - bx + o2.x - bx) * k, by + (o1.y - by + o2.y - by) * k};
    if (part == JoinPart::outer_edges) {
      edge(o1, tip);
      edge(tip, o2);
      return;
    }
    const Vertex miter[] = {b, o1, tip, o2};
    polygon(miter);
    return;
  }
  if (part == JoinPart::outer_edges) {
    edge(o1, o2);
    return;
  }
  const Vertex bevel[] = {b, o1, o2};
  polygon(bevel);
}

void SegmentStroker::cap(double ax, double ay, double bx, double by) {
  if (style_.cap == CAIRO_LINE_CAP_BUTT) return;
  if (style_.cap == CAIRO_LINE_CAP_ROUND) {
    disk(ax, ay);
    return;
  }
  const Heading heading = Heading::of(ax, ay, bx, by);
  if (!heading.valid) return;
  const double dx = heading.x, dy = heading.y, h = style_.half_width;
  const double nx = -dy * h, ny = dx * h, ex = ax - dx * h, ey = ay - dy * h;
  const Vertex square[] = {{ax + nx, ay + ny}, {ex + nx, ey + ny}, {ex - nx, ey - ny}, {ax - nx, ay - ny}};
  polygon(square);
}

template <int N>
void SegmentStroker::polygon(const Vertex (&v)[N]) {
  // A convex polygon is where it lies on the inner side of every edge's line: each
  // slanted edge bounds y from above or below at every x, which is then one sum each.
  double twice_area = 0, low = v[0].x, high = v[0].x;
  for (int i = 0; i < N; ++i) {
    const Vertex& p = v[i];
    const Vertex& q = v[(i + 1) % N];
    twice_area += p.x * q.y - q.x * p.y;
    low = std::min(low, p.x);
    high = std::max(high, p.x);
  }
  if (!(twice_area != 0)) return;  // nothing covered (or not a number)
  struct Bound {
    double x, y, slope;
    double at(double u) const { return y + (u - x) * slope; }
  };
  // A walk round the polygon that goes right somewhere goes left elsewhere: either side
  // holds N - 1 bounds at most, and bounds that never bind fill the rest.
  constexpr int kMost = N - 1;
  Bound tops[kMost], bottoms[kMost];
  for (int i = 0; i < kMost; ++i) {
    tops[i] = {0, -HUGE_VAL, 0};
    bottoms[i] = {0, HUGE_VAL, 0};
  }
  int top_count = 0, bottom_count = 0;
  for (int i = 0; i < N; ++i) {
    const Vertex& p = v[i];
    const Vertex& q = v[(i + 1) % N];
    if (p.x == q.x) continue;  // bounds x only, as `low` and `high` do
    const Bound bound{p.x, p.y, (q.y - p.y) / (q.x - p.x)};
    // The inside lies left of an edge walked with a positive area: below it in y when
    // the edge runs towards growing x.
    if ((q.x > p.x) == (twice_area > 0)) {
      tops[top_count++] = bound;
    } else {
      bottoms[bottom_count++] = bound;
    }
  }
  if (top_count == 0 || bottom_count == 0) return;
  for_centres(low, high, [&](long j, double x) {
    double top = tops[0].at(x), bottom = bottoms[0].at(x);
    for (int i = 1; i < kMost; ++i) {
      top = std::max(top, tops[i].at(x));
      bottom = std::min(bottom, bottoms[i].at(x));
    }
    if (top <= bottom) spans_.widen_within(j, top, bottom);
  });
}

// Inlined into each join: about half the edges of a join lie between two strips'
// centres, and those then cost only the search for them.
__attribute__((always_inline)) inline void SegmentStroker::edge(const Vertex& p, const Vertex& q) {
  long first = 0, last = -1;
  centres_within(grid_, std::min(p.x, q.x), std::max(p.x, q.x), first, last);
  if (first <= last) edge_across(p, q, first, last);
}

void SegmentStroker::edge_across(const Vertex& p, const Vertex& q, long first, long last) {
  // A strip's span is the hull of what widens it: a point of the edge is enough.
  const double low = std::min(p.y, q.y), high = std::max(p.y, q.y);
  float* const tops = spans_.tops();
  float* const bottoms = spans_.bottoms();
  if (p.x == q.x) {
    for (long j = first; j <= last; ++j) widen(tops, bottoms, j, low, high);
    return;
  }
  const double slope = (q.y - p.y) / (q.x - p.x);
  // As in for_centres.
  double x = grid_.center(static_cast<int>(first));
  for (long j = first; j <= last; ++j, x += StripGrid::kWidth) {
    const double y = std::clamp(p.y + (x - p.x) * slope, low, high);
    widen(tops, bottoms, j, y, y);
  }
}

void SegmentStroker::disk(double cx, double cy) {
  const double r = style_.half_width;
  if (!(r > 0)) return;
  for_centres(cx - r, cx + r, [&](long j, double x) {
    const double dx = x - cx;
    const double dy = std::sqrt(std::max(r * r - dx * dx, 0.0));
    spans_.widen_within(j, cy - dy, cy + dy);
  });
}

}  // namespace Ondrel::detail
