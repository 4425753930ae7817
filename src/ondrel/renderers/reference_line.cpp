#include <ondrel/renderers/reference_line.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/projection/points.hpp>

namespace Ondrel::detail {

void stroke_reference_line(const Cairo::RefPtr<Cairo::Context>& ctx, const Boundaries& boundaries, double offset) {
  const double y = boundaries.y.max - offset;
  if (!std::isfinite(y)) return;
  const double at = std::clamp(y, -Points::kMaxCoordinate, Points::kMaxCoordinate);
  ctx->move_to(boundaries.x.min, at);
  ctx->line_to(boundaries.x.max, at);
  ctx->stroke();
}

}  // namespace Ondrel::detail
