#pragma once

#include <ondrel/raster/centerline_envelope.hpp>
#include <ondrel/raster/segment_stroker.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/raster/strip_spans.hpp>

namespace Ondrel::detail {

/// Widens `spans` by the stroke of the dense stretches recorded in `envelope`, half a
/// line width `half_width` to either side. Within each strip the centre line is taken as
/// its chord, from where it entered the strip to where it left, stroked by `stroker`
/// (consecutive chords of a smooth stretch meet edge to edge); the peaks beyond the chord
/// are widened sideways only: where many points share a pixel they are the sharp turns
/// of a zig-zag, whose bevelled or clipped joins reach no further up or down.
void stroke_envelope(const CenterlineEnvelope& envelope, const StripGrid& grid, double half_width,
                     SegmentStroker& stroker, StripSpans& spans);

}  // namespace Ondrel::detail
