#pragma once

#include <cairomm/context.h>

namespace Ondrel {
class Config;
}

namespace Ondrel::detail {

/// Strokes the horizontal line at `value` on `config`'s value axis, across the whole
/// drawing area. A position that is not finite (an unset or infinite bound) draws nothing;
/// a far-away one is clamped, out of sight, to what Cairo's fixed-point paths hold.
void stroke_reference_line(const Cairo::RefPtr<Cairo::Context>& ctx, const Config& config, double value);

}  // namespace Ondrel::detail
