#pragma once

#include <cairomm/context.h>

#include "projection/point_list.hpp"
#include "renderers/serie_renderer.hpp"

namespace Ondrel::detail {

/// Observes the path as `build_polyline` builds it; the default observes nothing.
struct NoPolylineTrace {
  /// The pen moved to the first point.
  void start(const Point&) const {}
  /// Step `i` only moved the pen to `current`, which lies left of the out-of-area limit.
  void out_of_area(std::size_t, const Point&) const {}
  /// Step `i` added the segment to `next`.
  void segment(std::size_t, const Point&) const {}
};

/// The path of a straight line through `points`, oldest to newest: from the first point,
/// each point in the area adds the segment to the next one, a point left of the
/// out-of-area limit only moves the pen, and gap points break the line.
template <typename Trace = NoPolylineTrace>
void build_polyline(const PointList& points, const Cairo::RefPtr<Cairo::Context>& ctx, const Trace& trace = {}) {
  const Point& first = points.first();
  if (!is_gap(first)) {
    ctx->move_to(first.x, first.y);
    trace.start(first);
  }
  const std::size_t n = points.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Point& current = points.get(i);
    const Point& next = points.get(i + 1);
    if (is_gap(current)) {
      if (!is_gap(next)) ctx->move_to(next.x, next.y);
    } else if (SerieRenderer::is_out_of_area(current)) {
      ctx->move_to(current.x, current.y);
      trace.out_of_area(i, current);
    } else if (!is_gap(next)) {
      ctx->line_to(next.x, next.y);
      trace.segment(i, next);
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
