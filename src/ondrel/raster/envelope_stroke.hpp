#pragma once

#include <vector>

#include <ondrel/raster/centerline_envelope.hpp>
#include <ondrel/raster/segment_stroker.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/raster/strip_spans.hpp>

namespace Ondrel::detail {

/// The stroke of the dense stretches recorded in a CenterlineEnvelope, half a line width
/// to either side, with the per-strip scratch it is computed from (kept from frame to
/// frame while the grid's size stays).
///
/// Within each strip the centre line is taken as its chord, from where it entered the
/// strip to where it left. A chord widens every strip whose centre lies within reach of
/// it by the part of the chord within `side` of that centre, `pad` above and below, where
/// side and pad are how far its rectangle's corners lie across and along from its ends:
/// exact for a straight line, and consecutive chords of a smooth stretch meet edge to
/// edge. The peaks beyond the chord are widened sideways only: where many points share a
/// pixel they are the sharp turns of a zig-zag, whose bevelled or clipped joins reach no
/// further up or down. At the envelope's turns, the strips around them are widened up to
/// the top of the stroke there: the outer edges of the two segments' rectangles and of
/// Cairo's join between them (a round join taken as a bevel).
class EnvelopeStroke {
public:
  /// Widens `spans` (the strips of `grid`) by the stroke of `envelope`'s centre line in `style`.
  void widen(const CenterlineEnvelope& envelope, const StripGrid& grid, const StrokeStyle& style, StripSpans& spans);

private:
  // What each strip adds to the strips around it, one array per quantity so that a pass
  // over the strips at one distance works on several at once.
  struct Reach {
    std::vector<float> left, right;        // the chord's ends, x (left > right: no chord)
    std::vector<float> start, end, slope;  // y at x = left is start (end for the far end), then slope
    std::vector<float> side, pad;
    std::vector<float> peak_x, peak_top, peak_bottom;        // a turn above the chord
    std::vector<float> trough_x, trough_top, trough_bottom;  // and below it
    void resize(int count);
  };
  struct Sources;
  template <typename T>
  static void widen_strips(const Sources& sources, int j, T c, float reach, float* tops, float* bottoms);
  void take(const CenterlineEnvelope& envelope, float half_width);
  /// Widens the strips about `turn` up to the top of the stroke there (down to its
  /// bottom, at a trough).
  static void widen_at_turn(const CenterlineEnvelope::Turn& turn, const StripGrid& grid, const StrokeStyle& style,
                            StripSpans& spans);
  void widen_at(int offset, int from, int to, const StripGrid& grid, float half_width, StripSpans& spans) const;

  Reach reach_;
};

}  // namespace Ondrel::detail
