#pragma once

#include <cairomm/context.h>

#include <ondrel/projection/point_list.hpp>
#include <ondrel/renderers/path_pens.hpp>
#include <ondrel/renderers/serie_renderer.hpp>

namespace Ondrel::detail {

/// Observes the path as `build_polyline` builds it; the default observes nothing.
struct NoPolylineTrace {
  /// The pen moved to the first point.
  void start(const Point&) const {}
  /// Step `i` drew nothing from `current`, which lies left of the out-of-area limit.
  void out_of_area(std::size_t, const Point&) const {}
  /// Step `i` added the segment to `next`.
  void segment(std::size_t, const Point&) const {}
};

/// The path of a straight line through `points`, oldest to newest, added through `pen`
/// (see path_pens.hpp): from the first point, each point in the area adds the segment to
/// the next one, a point left of the out-of-area limit only moves the pen, and gap points
/// break the line.
///
/// While a run (the points between gaps) opens with points left of the limit, the pen
/// stays on its oldest point and reaches the last of them in one segment, wholly left of
/// the limit and out of sight, just before the first segment in the area. The picture is
/// that of moving the pen from point to point, but every run's subpath starts at its
/// oldest point, where `Area` closes the fill under it; and a long scrolled-out history
/// costs no Cairo call per point.
template <typename Pen, typename Trace = NoPolylineTrace>
void build_polyline(const PointList& points, Pen& pen, const Trace& trace = {}) {
  const Point* p = &*points.begin();
  const std::size_t n = points.size();
  if (!is_gap(p[0])) {
    pen.move_to(p[0].x, p[0].y);
    trace.start(p[0]);
  }
  std::size_t run_start = 0;
  bool opening = true;  // no segment in the area yet since the run began
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (is_gap(p[i])) {
      if (!is_gap(p[i + 1])) pen.move_to(p[i + 1].x, p[i + 1].y);
      run_start = i + 1;
      opening = true;
    } else if (SerieRenderer::is_out_of_area(p[i])) {
      if (!opening) pen.move_to(p[i].x, p[i].y);
      trace.out_of_area(i, p[i]);
    } else if (!is_gap(p[i + 1])) {
      if (opening && i > run_start + 1) pen.line_to(p[i - 1].x, p[i - 1].y);
      pen.line_to(p[i + 1].x, p[i + 1].y);
      trace.segment(i, p[i + 1]);
      opening = false;
    }
  }
  pen.finish();
}

/// `build_polyline` with each operation added as it is.
template <typename Trace = NoPolylineTrace>
void build_polyline(const PointList& points, const Cairo::RefPtr<Cairo::Context>& ctx, const Trace& trace = {}) {
  ExactPen pen(ctx->cobj());
  build_polyline(points, pen, trace);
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
