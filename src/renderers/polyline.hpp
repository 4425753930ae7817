#pragma once

#include <cairomm/context.h>

#include "projection/point_list.hpp"
#include "renderers/serie_renderer.hpp"

namespace Ondrel::detail {

/// The path of a straight line through `points`, oldest to newest: from the first point,
/// each point in the area adds the segment to the next one, a point left of the
/// out-of-area limit only moves the pen, and gap points break the line.
///
/// While a run (the points between gaps) opens with points left of the limit, the pen
/// stays on its oldest point and reaches the last of them in one segment, wholly left of
/// the limit and out of sight, just before the first segment in the area. The picture is
/// that of moving the pen from point to point, but every run's subpath starts at its
/// oldest point, where `Area` closes the fill under it.
inline void build_polyline(const PointList& points, const Cairo::RefPtr<Cairo::Context>& ctx) {
  const Point& first = points.first();
  if (!is_gap(first)) ctx->move_to(first.x, first.y);
  const std::size_t n = points.size();
  bool opening = true;  // no segment in the area yet since the run began
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Point& current = points.get(i);
    const Point& next = points.get(i + 1);
    if (is_gap(current)) {
      if (!is_gap(next)) ctx->move_to(next.x, next.y);
      opening = true;
    } else if (SerieRenderer::is_out_of_area(current)) {
      if (!opening) ctx->move_to(current.x, current.y);
    } else if (!is_gap(next)) {
      if (opening && i > 0 && !is_gap(points.get(i - 1))) {
        const Point& pen = points.get(i - 1);
        ctx->line_to(pen.x, pen.y);
      }
      ctx->line_to(next.x, next.y);
      opening = false;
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
