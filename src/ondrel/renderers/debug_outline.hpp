#pragma once

#include <cairomm/context.h>

#include <cmath>

#include <ondrel/core/bounding_box.hpp>
#include <ondrel/core/debug.hpp>

namespace Ondrel::detail {

/// Strokes `box` in the context's current style when "ONDREL_DEBUG" is set; the
/// renderers of both charts call it between updating their box and building their path.
inline void debug_outline(const Cairo::RefPtr<Cairo::Context>& ctx, const BoundingBox& box) {
  if (!debug_outlines_enabled()) return;
  // A frame of gap points only has no vertical extent to outline.
  if (!std::isfinite(box.x + box.y + box.width + box.height)) return;
  ctx->rectangle(box.x, box.y, box.width, box.height);
  ctx->stroke();
}

}  // namespace Ondrel::detail
