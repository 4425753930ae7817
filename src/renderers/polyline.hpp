#pragma once

#include <cairomm/context.h>

#include "projection/point_list.hpp"
#include "renderers/serie_renderer.hpp"

namespace Ondrel::detail {

/// The path of a straight line through `points`, oldest to newest: from the first point,
/// each point in the area adds the segment to the next one, a point left of the
/// out-of-area limit only moves the pen, and gap points break the line.
inline void build_polyline(const PointList& points, const Cairo::RefPtr<Cairo::Context>& ctx) {
  const Point& first = points.first();
  if (!is_gap(first)) ctx->move_to(first.x, first.y);
  const std::size_t n = points.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Point& current = points.get(i);
    const Point& next = points.get(i + 1);
    if (is_gap(current)) {
      if (!is_gap(next)) ctx->move_to(next.x, next.y);
    } else if (SerieRenderer::is_out_of_area(current)) {
      ctx->move_to(current.x, current.y);
    } else if (!is_gap(next)) {
      ctx->line_to(next.x, next.y);
    }
  }
}

/// The box spanning all points: x from the first to the last, y over the finite points.
inline BoundingBox points_box(const PointList& points) {
  const Glib::RefPtr<Bounds> bounds = points.get_bounds();
  BoundingBox box;
  box.x = points.first().x;
  box.y = bounds->get_lower();
  box.width = points.last().x - points.first().x;
  box.height = bounds->get_upper() - bounds->get_lower();
  return box;
}

}  // namespace Ondrel::detail
