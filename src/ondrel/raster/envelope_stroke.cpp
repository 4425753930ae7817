#include <ondrel/raster/envelope_stroke.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

namespace {

// Widens strips [first, last], which centres_within keeps within the grid.
void widen(long first, long last, double top, double bottom, StripSpans& spans) {
  for (long j = first; j <= last; ++j) spans.widen_within(j, top, bottom);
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
    stroker.chord(s.left, s.first, s.right, s.last);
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
