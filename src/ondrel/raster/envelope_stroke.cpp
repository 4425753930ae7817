#include <ondrel/raster/envelope_stroke.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

namespace {

// Widens the strips whose centres lie within `reach` of `x`.
void widen_around(const StripGrid& grid, double x, double reach, double top, double bottom, StripSpans& spans) {
  long first = 0, last = -1;
  centres_within(grid, x - reach, x + reach, first, last);
  for (long j = first; j <= last; ++j) spans.widen_within(j, top, bottom);
}

}  // namespace

void stroke_envelope(const CenterlineEnvelope& envelope, const StripGrid& grid, double half_width,
                     SegmentStroker& stroker, StripSpans& spans) {
  if (!(half_width > 0)) return;  // a line of no width covers nothing, as Cairo strokes it
  for (int k = envelope.begin(); k < envelope.end(); ++k) {
    if (envelope.empty(k)) continue;
    const CenterlineEnvelope::Strip& s = envelope.strip(k);
    stroker.segment(s.left, s.first, s.right, s.last);
    const float chord_top = std::min(s.first, s.last), chord_bottom = std::max(s.first, s.last);
    const bool peak = s.lowest < chord_top, trough = s.highest > chord_bottom;
    if (!peak && !trough) continue;
    // Around the turn, half a width and a little more: the turns next to it that reach
    // nearly as far lie elsewhere in the strip.
    const double reach = half_width + StripGrid::kWidth / 4;
    if (peak) widen_around(grid, s.lowest_x, reach, s.lowest, chord_top, spans);
    if (trough) widen_around(grid, s.highest_x, reach, chord_bottom, s.highest, spans);
  }
}

}  // namespace Ondrel::detail
