#include <ondrel/raster/envelope_stroke.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

namespace {

// Widens strips [first, last], which centres_within keeps within the grid.
void widen(long first, long last, double top, double bottom, StripSpans& spans) {
  for (long j = first; j <= last; ++j) spans.widen_within(j, top, bottom);
}

// The rectangle of a chord slanted both ways at the strip centres it reaches, by the
// sums of `SegmentStroker::segment` (and so to the bit), without the heading that no
// join of the envelope asks for. A chord of finite floats has a finite length.
void stroke_slanted(const StripGrid& grid, double h, double ax, double ay, double bx, double by,
                    StripSpans& spans) {
  const double ex = bx - ax, ey = by - ay;
  const double length = std::sqrt(ex * ex + ey * ey);
  if (!(length > 0 && std::isfinite(length))) return;
  const double reach = h * std::abs(ey) / length;
  const double slope = ey / ex, thickness = h * length / std::abs(ex), across = -ex / ey;
  const double upper_x = ey > 0 ? ax : bx, upper_y = ey > 0 ? ay : by;
  const double lower_x = ey > 0 ? bx : ax, lower_y = ey > 0 ? by : ay;
  long first = 0, last = -1;
  centres_within(grid, std::min(ax, bx) - reach, std::max(ax, bx) + reach, first, last);
  float* const tops = spans.tops();
  float* const bottoms = spans.bottoms();
  double x = grid.center(static_cast<int>(first));
  for (long j = first; j <= last; ++j, x += StripGrid::kWidth) {
    const double centre = ay + (x - ax) * slope;
    const double top = std::max(centre - thickness, upper_y + (x - upper_x) * across);
    const double bottom = std::min(centre + thickness, lower_y + (x - lower_x) * across);
    if (!(top <= bottom)) continue;
    tops[j] = std::min(tops[j], static_cast<float>(top));
    bottoms[j] = std::max(bottoms[j], static_cast<float>(bottom));
  }
}

}  // namespace

void stroke_envelope(const CenterlineEnvelope& envelope, const StripGrid& grid, double half_width,
                     SegmentStroker& stroker, StripSpans& spans) {
  if (!(half_width > 0)) return;  // a line of no width covers nothing, as Cairo strokes it
  // Around a turn, half a width and a little more: the turns next to it that reach
  // nearly as far lie elsewhere in the strip.
  const double reach = half_width + StripGrid::kWidth / 4;
  for (int k = envelope.begin(); k < envelope.end(); ++k) {
    if (envelope.empty(k)) continue;
    const CenterlineEnvelope::Strip& s = envelope.strip(k);
    if (s.left != s.right && s.first != s.last) {
      stroke_slanted(grid, half_width, s.left, s.first, s.right, s.last, spans);
    } else {
      stroker.segment(s.left, s.first, s.right, s.last);
    }
    const float chord_top = std::min(s.first, s.last), chord_bottom = std::max(s.first, s.last);
    const bool peak = s.lowest < chord_top, trough = s.highest > chord_bottom;
    long peak_first = 0, peak_last = -1, trough_first = 0, trough_last = -1;
    if (peak) centres_within(grid, s.lowest_x - reach, s.lowest_x + reach, peak_first, peak_last);
    if (trough) centres_within(grid, s.highest_x - reach, s.highest_x + reach, trough_first, trough_last);
    if (peak && trough && peak_first == trough_first && peak_last == trough_last) {
      // Both turns widen the same strips, by their hull.
      widen(peak_first, peak_last, s.lowest, s.highest, spans);
      continue;
    }
    widen(peak_first, peak_last, s.lowest, chord_top, spans);
    widen(trough_first, trough_last, chord_bottom, s.highest, spans);
  }
}

}  // namespace Ondrel::detail
