/*
 * Turns a value into a y position and strokes it from edge to edge in the context's current style.
 */
#include <ondrel/renderers/reference_line.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/layout/config.hpp>
#include <ondrel/projection/points.hpp>

namespace Ondrel::detail {

void stroke_reference_line(const Cairo::RefPtr<Cairo::Context>& ctx, const Config& config, double value) {
  const Boundaries boundaries = config.boundaries();
  // Larger values lie higher up: baseline 100, ratio 2 and value 30 give y = 40.
  const double y = config.baseline_y() - config.y_axis->get_ratio() * value;
  if (!std::isfinite(y)) return;
  const double at = std::clamp(y, -Points::kMaxCoordinate, Points::kMaxCoordinate);
  ctx->move_to(boundaries.x.min, at);
  ctx->line_to(boundaries.x.max, at);
  ctx->stroke();
}

}  // namespace Ondrel::detail
