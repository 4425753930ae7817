#pragma once

#include <cairomm/context.h>

#include <ondrel/layout/padding.hpp>

namespace Ondrel::detail {

/// Strokes the horizontal line `offset` pixels above the bottom edge, across the whole
/// drawing area. A position that is not finite (an unset or infinite bound) draws nothing;
/// a far-away one is clamped, out of sight, to what Cairo's fixed-point paths hold.
void stroke_reference_line(const Cairo::RefPtr<Cairo::Context>& ctx, const Boundaries& boundaries, double offset);

}  // namespace Ondrel::detail
