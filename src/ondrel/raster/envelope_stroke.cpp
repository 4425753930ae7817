#include <ondrel/raster/envelope_stroke.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

#include <ondrel/raster/segment_stroker.hpp>

namespace Ondrel::detail {

namespace {

// The rectangle of a strip's chord as the segment stroker samples it: at a strip centre
// x within [first, last], between the centre line less and plus `thickness`, and below
// the line at right angles to the chord through its upper end and above the one through
// its lower end. A chord that runs straight across or down takes the same form (an end
// line that bounds nothing lies at infinity, flat), one of no length covers nothing.
struct ChordStroke {
  long first = 0, last = -1;
  double ax = 0, ay = 0, slope = 0, thickness = 0;
  double upper_x = 0, upper_y = 0, lower_x = 0, lower_y = 0, across = 0;

  ChordStroke(const StripGrid& grid, double h, double ax, double ay, double bx, double by)
      : ax(ax), ay(ay) {
    const double ex = bx - ax, ey = by - ay;
    double length = std::sqrt(ex * ex + ey * ey);
    if (!std::isfinite(length)) length = std::hypot(ex, ey);  // the squares overflowed
    if (!(length > 0) || !std::isfinite(length)) return;
    if (ex == 0 || ey == 0) {
      const double reach = ex == 0 ? h : 0;
      centres_within(grid, std::min(ax, bx) - reach, std::max(ax, bx) + reach, first, last);
      thickness = ey == 0 ? h : HUGE_VAL;
      upper_y = ey == 0 ? -HUGE_VAL : std::min(ay, by);
      lower_y = ey == 0 ? HUGE_VAL : std::max(ay, by);
      return;
    }
    const double reach = h * std::abs(ey) / length;
    centres_within(grid, std::min(ax, bx) - reach, std::max(ax, bx) + reach, first, last);
    slope = ey / ex;
    thickness = h * length / std::abs(ex);
    across = -ex / ey;
    upper_x = ey > 0 ? ax : bx;
    upper_y = ey > 0 ? ay : by;
    lower_x = ey > 0 ? bx : ax;
    lower_y = ey > 0 ? by : ay;
  }

  double top(double x) const {
    return std::max(ay + (x - ax) * slope - thickness, upper_y + (x - upper_x) * across);
  }
  double bottom(double x) const {
    return std::min(ay + (x - ax) * slope + thickness, lower_y + (x - lower_x) * across);
  }
};

// Strips [first, last] widened by top .. bottom.
struct Widening {
  long first = 0, last = -1;
  double top = HUGE_VAL, bottom = -HUGE_VAL;
};

// Widens [first, last] to take in [from, to] where that holds anything.
void take_in(long from, long to, long& first, long& last) {
  if (from > to) return;
  first = std::min(first, from);
  last = std::max(last, to);
}

// Around a turn beyond the chord, half a width and a little more: the turns next to it
// that reach nearly as far lie elsewhere in the strip.
Widening turn(const StripGrid& grid, double x, double reach, double top, double bottom) {
  Widening widening{0, -1, top, bottom};
  centres_within(grid, x - reach, x + reach, widening.first, widening.last);
  return widening;
}

}  // namespace

void stroke_envelope(const CenterlineEnvelope& envelope, const StripGrid& grid, double half_width, StripSpans& spans) {
  if (!(half_width > 0)) return;  // a line of no width covers nothing, as Cairo strokes it
  const double reach = half_width + StripGrid::kWidth / 4;
  for (int k = envelope.begin(); k < envelope.end(); ++k) {
    if (envelope.empty(k)) continue;
    const CenterlineEnvelope::Strip& s = envelope.strip(k);
    const ChordStroke chord(grid, half_width, s.left, s.first, s.right, s.last);
    const float chord_top = std::min(s.first, s.last), chord_bottom = std::max(s.first, s.last);
    Widening peak, trough;
    if (s.lowest < chord_top) peak = turn(grid, s.lowest_x, reach, s.lowest, chord_top);
    if (s.highest > chord_bottom) trough = turn(grid, s.highest_x, reach, chord_bottom, s.highest);
    // The strips that any of the three reach, each widened once by their hull.
    long first = LONG_MAX, last = LONG_MIN;
    take_in(chord.first, chord.last, first, last);
    take_in(peak.first, peak.last, first, last);
    take_in(trough.first, trough.last, first, last);
    for (long j = first; j <= last; ++j) {
      const double x = grid.center(static_cast<int>(j));
      const double chord_top_at = chord.top(x), chord_bottom_at = chord.bottom(x);
      const bool covered = j >= chord.first && j <= chord.last && chord_top_at <= chord_bottom_at;
      double top = covered ? chord_top_at : HUGE_VAL, bottom = covered ? chord_bottom_at : -HUGE_VAL;
      for (const Widening* w : {&peak, &trough}) {
        const bool within = j >= w->first && j <= w->last;
        top = std::min(top, within ? w->top : HUGE_VAL);
        bottom = std::max(bottom, within ? w->bottom : -HUGE_VAL);
      }
      spans.widen_within(j, top, bottom);
    }
  }
}

}  // namespace Ondrel::detail
