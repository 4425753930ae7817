#include <ondrel/raster/envelope_stroke.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

void stroke_envelope(const CenterlineEnvelope& envelope, const StripGrid& grid, double half_width,
                     SegmentStroker& stroker, StripSpans& spans) {
  const double w = StripGrid::kWidth;
  // The strips whose centres lie within half a width of a strip's own extent.
  const int reach = static_cast<int>(std::floor((half_width + w / 2) / w));
  for (int k = envelope.begin(); k < envelope.end(); ++k) {
    if (envelope.empty(k)) continue;
    const CenterlineEnvelope::Strip& s = envelope.strip(k);
    const double left = grid.left(k);
    stroker.segment(left, s.first, left + w, s.last);
    const float chord_top = std::min(s.first, s.last), chord_bottom = std::max(s.first, s.last);
    const bool peak = s.lowest < chord_top, trough = s.highest > chord_bottom;
    if (!peak && !trough) continue;
    for (int j = std::max(0, k - reach); j <= std::min(grid.count - 1, k + reach); ++j) {
      if (peak) spans.widen(j, s.lowest, chord_top);
      if (trough) spans.widen(j, chord_bottom, s.highest);
    }
  }
}

}  // namespace Ondrel::detail
