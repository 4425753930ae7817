#include <ondrel/raster/envelope_stroke.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/raster/lanes.hpp>

namespace Ondrel::detail {

namespace {

// Around a turn, half a width and a little more: the turns next to it that reach nearly
// as far lie elsewhere in the strip.
float turn_reach(float half_width) { return half_width + static_cast<float>(StripGrid::kWidth) / 4; }

// Four strips' worth of the same arithmetic, one in each lane.
using Floats = float __attribute__((vector_size(16)));

// A value in every lane.
template <typename T>
T all(float value) {
  return T{} + value;
}

// 0 where a strip is `covered`, infinity where it is not: added to a top and taken from a
// bottom, it leaves what covers the strip and empties what does not.
using Ints = int __attribute__((vector_size(16)));
float beyond_unless(bool covered) { return covered ? 0 : HUGE_VALF; }
Floats beyond_unless(Ints covered) {
  return reinterpret_cast<Floats>(~covered & reinterpret_cast<Ints>(all<Floats>(HUGE_VALF)));
}

// Where the chord of a strip that has none lies: beyond any mask, so that it covers
// nothing in finite arithmetic.
constexpr float kNowhere = 1e30f;

}  // namespace

// The arrays of EnvelopeStroke::Reach, from the strip that adds to strip 0.
struct EnvelopeStroke::Sources {
  const float *left, *right, *start, *end, *slope, *side, *pad;
  const float *peak_x, *peak_top, *peak_bottom, *trough_x, *trough_top, *trough_bottom;
};

// What the strips `sources` hold for strips j.. add to those strips, whose centres lie at
// `c`, and widens them in `tops` and `bottoms`.
template <typename T>
inline void EnvelopeStroke::widen_strips(const Sources& s, int j, T c, float reach, float* tops, float* bottoms) {
  const T within = all<T>(reach);
  const T left = load_lanes<T>(s.left + j), slope = load_lanes<T>(s.slope + j), side = load_lanes<T>(s.side + j);
  const T pad = load_lanes<T>(s.pad + j);
  const T x0 = larger(c - side, left), x1 = smaller(c + side, load_lanes<T>(s.right + j));
  const T y0 = load_lanes<T>(s.start + j) + (x0 - left) * slope, y1 = load_lanes<T>(s.end + j) + (x1 - left) * slope;
  const T off_chord = beyond_unless(x0 <= x1);
  const T to_peak = c - load_lanes<T>(s.peak_x + j), to_trough = c - load_lanes<T>(s.trough_x + j);
  const T off_peak = beyond_unless(larger(to_peak, -to_peak) <= within);
  const T off_trough = beyond_unless(larger(to_trough, -to_trough) <= within);
  T top = smaller(y0, y1) - pad + off_chord, bottom = larger(y0, y1) + pad - off_chord;
  top = smaller(top, load_lanes<T>(s.peak_top + j) + off_peak);
  bottom = larger(bottom, load_lanes<T>(s.peak_bottom + j) - off_peak);
  top = smaller(top, load_lanes<T>(s.trough_top + j) + off_trough);
  bottom = larger(bottom, load_lanes<T>(s.trough_bottom + j) - off_trough);
  store_lanes(tops, smaller(load_lanes<T>(tops), top));
  store_lanes(bottoms, larger(load_lanes<T>(bottoms), bottom));
}

void EnvelopeStroke::Reach::resize(int count) {
  for (std::vector<float>* v : {&left, &right, &start, &end, &slope, &side, &pad, &peak_x, &peak_top, &peak_bottom,
                                &trough_x, &trough_top, &trough_bottom}) {
    v->resize(count);
  }
}

void EnvelopeStroke::widen(const CenterlineEnvelope& envelope, const StripGrid& grid, const StrokeStyle& style,
                           StripSpans& spans) {
  const double half_width = style.half_width;
  if (!(half_width > 0)) return;  // a line of no width covers nothing, as Cairo strokes it
  for (const CenterlineEnvelope::Turn& turn : envelope.turns()) widen_at_turn(turn, grid, style, spans);
  const float h = static_cast<float>(half_width);
  take(envelope, h);
  // A strip reaches the strips whose centres lie within its own less a quarter of a
  // strip and a turn's reach (a little to spare for rounding).
  const int most = static_cast<int>((turn_reach(h) + StripGrid::kWidth / 2 + 1.0 / 64) * StripGrid::kPerPixel);
  const int count = spans.count();
  for (int offset = -most; offset <= most; ++offset) {
    const int from = std::max(0, envelope.begin() - offset), to = std::min(count, envelope.end() - offset);
    if (from < to) widen_at(offset, from, to, grid, h, spans);
  }
}

namespace {

// Slopes steeper than this (pixels a pixel) are taken as this: an upright edge.
constexpr double kSteepest = 1e6;

double slope_of(double dx, double dy) {
  if (dx == 0) return dy < 0 ? -kSteepest : kSteepest;
  return std::clamp(dy / dx, -kSteepest, kSteepest);
}

// A line y = at + (x - from) * slope.
struct Edge {
  double from, at, slope;
  double y(double x) const { return at + (x - from) * slope; }
};

}  // namespace

void EnvelopeStroke::widen_at_turn(const CenterlineEnvelope::Turn& turn, const StripGrid& grid,
                                   const StrokeStyle& style, StripSpans& spans) {
  // Worked out for a peak (the line comes up to the turn and goes back down; y grows
  // downwards), a trough upside down.
  const double up = turn.in_y > turn.y ? 1 : -1;
  const double px = turn.x, py = turn.y * up;
  const double e1x = px - turn.in_x, e1y = py - turn.in_y * up, e2x = turn.out_x - px, e2y = turn.out_y * up - py;
  const Heading in = Heading::of(0, 0, e1x, e1y), out = Heading::of(0, 0, e2x, e2y);
  if (!in.valid || !out.valid) return;
  const double h = style.half_width;
  const double d1x = in.x, d1y = in.y, d2x = out.x, d2y = out.y;
  // The outer side is above: the normals that point up. The top of the stroke is the
  // lowest, at each x, of the outer edges of both rectangles and of the join's cut.
  const double o1x = px + h * (d1x >= 0 ? d1y : -d1y), o1y = py - h * std::abs(d1x);
  const double o2x = px + h * (d2x >= 0 ? d2y : -d2y), o2y = py - h * std::abs(d2x);
  Edge edges[3] = {{o1x, o1y, slope_of(d1x, d1y)}, {o2x, o2y, slope_of(d2x, d2y)}, {px, -HUGE_VAL, 0}};
  // A miter's outer edges meet at its tip; else the bevel between them cuts them.
  if (!style.miters(d1x * d2x + d1y * d2y)) edges[2] = {o1x, o1y, o2x != o1x ? (o2y - o1y) / (o2x - o1x) : 0};
  const double reach = turn_reach(static_cast<float>(h));
  long first = 0, last = -1;
  centres_within(grid, px - reach, px + reach, first, last);
  double x = grid.center(static_cast<int>(first));
  for (long j = first; j <= last; ++j, x += StripGrid::kWidth) {
    const double top = std::max(std::max(edges[0].y(x), edges[1].y(x)), edges[2].y(x));
    if (!(top < py)) continue;
    if (up > 0) {
      spans.widen_within(j, top, py);
    } else {
      spans.widen_within(j, -py, -top);
    }
  }
}

void EnvelopeStroke::take(const CenterlineEnvelope& envelope, float half_width) {
  Reach& r = reach_;
  if (static_cast<int>(r.left.size()) < envelope.count()) r.resize(envelope.count());
  for (int k = envelope.begin(); k < envelope.end(); ++k) {
    r.left[k] = kNowhere;
    r.right[k] = -kNowhere;
    r.start[k] = r.end[k] = r.slope[k] = r.side[k] = r.pad[k] = 0;
    r.peak_x[k] = r.trough_x[k] = HUGE_VALF;
    r.peak_top[k] = r.trough_top[k] = HUGE_VALF;
    r.peak_bottom[k] = r.trough_bottom[k] = -HUGE_VALF;
    if (envelope.empty(k)) continue;
    const CenterlineEnvelope::Strip& s = envelope.strip(k);
    const float ex = s.right - s.left, ey = s.last - s.first;
    const float length = std::sqrt(ex * ex + ey * ey);
    if (length > 0 && std::isfinite(length)) {
      // A chord of no width is all at x = left: from its first y to its last.
      r.left[k] = s.left;
      r.right[k] = s.right;
      r.start[k] = s.first;
      r.end[k] = ex > 0 ? s.first : s.last;
      r.slope[k] = ex > 0 ? ey / ex : 0;
      r.side[k] = half_width * std::abs(ey) / length;
      r.pad[k] = half_width * ex / length;
    }
    const float chord_top = std::min(s.first, s.last), chord_bottom = std::max(s.first, s.last);
    if (s.lowest < chord_top) {
      r.peak_x[k] = s.lowest_x;
      r.peak_top[k] = s.lowest;
      r.peak_bottom[k] = chord_top;
    }
    if (s.highest > chord_bottom) {
      r.trough_x[k] = s.highest_x;
      r.trough_top[k] = chord_bottom;
      r.trough_bottom[k] = s.highest;
    }
  }
}

// What the strips `offset` to the right add to strips [from, to), four strips at a time.
void EnvelopeStroke::widen_at(int offset, int from, int to, const StripGrid& grid, float half_width,
                              StripSpans& spans) const {
  const Reach& r = reach_;
  const Sources sources{r.left.data() + offset,     r.right.data() + offset,       r.start.data() + offset,
                        r.end.data() + offset,      r.slope.data() + offset,       r.side.data() + offset,
                        r.pad.data() + offset,      r.peak_x.data() + offset,      r.peak_top.data() + offset,
                        r.peak_bottom.data() + offset, r.trough_x.data() + offset, r.trough_top.data() + offset,
                        r.trough_bottom.data() + offset};
  // The centres lie on the 1/256 pixel grid, which a float holds exactly this far out.
  const float centre0 = static_cast<float>(grid.center(0));
  const float quarter = static_cast<float>(StripGrid::kWidth);
  const float reach = turn_reach(half_width);
  int j = from;
  for (; j + 4 <= to; j += 4) {
    const Floats c = centre0 + (Floats{0, 1, 2, 3} + static_cast<float>(j)) * quarter;
    widen_strips<Floats>(sources, j, c, reach, spans.tops() + j, spans.bottoms() + j);
  }
  for (; j < to; ++j) {
    widen_strips<float>(sources, j, centre0 + static_cast<float>(j) * quarter, reach, spans.tops() + j,
                        spans.bottoms() + j);
  }
}

}  // namespace Ondrel::detail
