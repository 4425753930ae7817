#pragma once

#include <cairomm/context.h>

#include <cstddef>
#include <type_traits>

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

/// The points of a `PointList` in order, for `build_polyline`.
class ListedPoints {
public:
  explicit ListedPoints(const PointList& points) : next_(&*points.begin()), size_(points.size()) {}

  std::size_t size() const { return size_; }
  const Point& next() { return *next_++; }
  /// A list's segments are drawn one by one.
  template <typename Pen>
  std::size_t take_segments(Pen&, Point&, Point&, std::size_t = 0) {
    return 0;
  }

private:
  const Point* next_;
  std::size_t size_;
};

/// The path of a straight line through `points` (at least one), oldest to newest, added
/// through `pen` (see path_pens.hpp): from the first point, each point in the area adds
/// the segment to the next one, a point left of the out-of-area limit only moves the pen,
/// and gap points break the line.
///
/// While a run (the points between gaps) opens with points left of the limit, the pen
/// stays on its oldest point and reaches the last of them in one segment, wholly left of
/// the limit and out of sight, just before the first segment in the area. The picture is
/// that of moving the pen from point to point, but every run's subpath starts at its
/// oldest point, where `Area` closes the fill under it; and a long scrolled-out history
/// costs no Cairo call per point.
///
/// `points` hands out the points in order (`size`, `next`); where the line goes on from a
/// point in the area, it may draw a stretch of segments at once (`take_segments`: their
/// count, and the last two points it drew through).
template <typename Source, typename Pen, typename Trace = NoPolylineTrace>
void build_polyline_of(Source& points, Pen& pen, const Trace& trace = {}) {
  const std::size_t n = points.size();
  Point current = points.next();
  if (!is_gap(current)) {
    pen.move_to(current.x, current.y);
    trace.start(current);
  }
  Point previous;
  std::size_t run_start = 0;
  bool opening = true;  // no segment in the area yet since the run began
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // A traced line is told of every segment.
    if constexpr (std::is_same_v<Trace, NoPolylineTrace>) {
      if (!opening && !is_gap(current) && !SerieRenderer::is_out_of_area(current)) {
        i += points.take_segments(pen, previous, current);
        if (i + 1 >= n) break;
      }
    }
    const Point next = points.next();
    if (is_gap(current)) {
      if (!is_gap(next)) pen.move_to(next.x, next.y);
      run_start = i + 1;
      opening = true;
    } else if (SerieRenderer::is_out_of_area(current)) {
      if (!opening) pen.move_to(current.x, current.y);
      trace.out_of_area(i, current);
    } else if (!is_gap(next)) {
      if (opening && i > run_start + 1) pen.line_to(previous.x, previous.y);
      pen.line_to(next.x, next.y);
      trace.segment(i, next);
      opening = false;
    }
    previous = current;
    current = next;
  }
  pen.finish();
}

/// `build_polyline_of` the points of a list.
template <typename Pen, typename Trace = NoPolylineTrace>
void build_polyline(const PointList& points, Pen& pen, const Trace& trace = {}) {
  ListedPoints listed(points);
  build_polyline_of(listed, pen, trace);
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
