#include <ondrel/raster/segment_stroker.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

namespace {

// Unit direction from a to b, false for a zero-length segment.
bool direction(double ax, double ay, double bx, double by, double& dx, double& dy) {
  const double length = std::hypot(bx - ax, by - ay);
  if (!(length > 0) || !std::isfinite(length)) return false;
  dx = (bx - ax) / length;
  dy = (by - ay) / length;
  return true;
}

}  // namespace

StrokeStyle StrokeStyle::of(cairo_t* cr, double scale) {
  StrokeStyle style;
  const double width = cairo_get_line_width(cr) * scale;
  style.half_width = std::isnan(width) ? 0 : std::clamp(width, 0.0, kMaxWidth) / 2;
  style.join = cairo_get_line_join(cr);
  style.cap = cairo_get_line_cap(cr);
  style.miter_limit = cairo_get_miter_limit(cr);
  return style;
}

void SegmentStroker::segment(double ax, double ay, double bx, double by) {
  double dx = 0, dy = 0;
  if (!direction(ax, ay, bx, by, dx, dy)) return;
  const double nx = -dy * style_.half_width, ny = dx * style_.half_width;
  const Vertex corners[] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
  polygon(corners, 4);
}

void SegmentStroker::join(double ax, double ay, double bx, double by, double cx, double cy) {
  double d1x = 0, d1y = 0, d2x = 0, d2y = 0;
  if (!direction(ax, ay, bx, by, d1x, d1y) || !direction(bx, by, cx, cy, d2x, d2y)) return;
  const double cross = d1x * d2y - d1y * d2x;
  const double dot = d1x * d2x + d1y * d2y;
  if (cross == 0 && dot > 0) return;  // straight on: the rectangles meet edge to edge
  if (style_.join == CAIRO_LINE_JOIN_ROUND) {
    disk(bx, by);
    return;
  }
  // The outer side is the one the line turns away from.
  const double side = cross > 0 ? -style_.half_width : style_.half_width;
  const Vertex b{bx, by};
  const Vertex o1{bx - d1y * side, by + d1x * side};
  const Vertex o2{bx - d2y * side, by + d2x * side};
  // Cairo's test: a miter while 1 / sin(angle / 2) stays within the limit.
  const double limit = style_.miter_limit;
  if (style_.join == CAIRO_LINE_JOIN_MITER && 2 <= limit * limit * (1 + dot) && 1 + dot > 0) {
    const double k = 1 / (1 + dot);
    const Vertex tip{bx + (o1.x - bx + o2.x - bx) * k, by + (o1.y - by + o2.y - by) * k};
    const Vertex miter[] = {b, o1, tip, o2};
    polygon(miter, 4);
    return;
  }
  const Vertex bevel[] = {b, o1, o2};
  polygon(bevel, 3);
}

void SegmentStroker::cap(double ax, double ay, double bx, double by) {
  if (style_.cap == CAIRO_LINE_CAP_BUTT) return;
  if (style_.cap == CAIRO_LINE_CAP_ROUND) {
    disk(ax, ay);
    return;
  }
  double dx = 0, dy = 0;
  if (!direction(ax, ay, bx, by, dx, dy)) return;
  const double h = style_.half_width;
  const double nx = -dy * h, ny = dx * h, ex = ax - dx * h, ey = ay - dy * h;
  const Vertex square[] = {{ax + nx, ay + ny}, {ex + nx, ey + ny}, {ex - nx, ey - ny}, {ax - nx, ay - ny}};
  polygon(square, 4);
}

void SegmentStroker::polygon(const Vertex* v, int n) {
  double low = v[0].x, high = v[0].x;
  for (int i = 1; i < n; ++i) {
    low = std::min(low, v[i].x);
    high = std::max(high, v[i].x);
  }
  const long first = std::max(0L, grid_.index(low));
  const long last = std::min(static_cast<long>(grid_.count) - 1, grid_.index(high));
  for (long j = first; j <= last; ++j) {
    const double x = grid_.center(static_cast<int>(j));
    if (x < low || x > high) continue;
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    for (int i = 0; i < n; ++i) {
      const Vertex& p = v[i];
      const Vertex& q = v[(i + 1) % n];
      if ((x < p.x && x < q.x) || (x > p.x && x > q.x)) continue;
      const double y = p.x == q.x ? p.y : p.y + (x - p.x) * (q.y - p.y) / (q.x - p.x);
      top = std::min({top, y, p.x == q.x ? q.y : y});
      bottom = std::max({bottom, y, p.x == q.x ? q.y : y});
    }
    if (top <= bottom) spans_.widen(j, top, bottom);
  }
}

void SegmentStroker::disk(double cx, double cy) {
  const double r = style_.half_width;
  const long first = std::max(0L, grid_.index(cx - r));
  const long last = std::min(static_cast<long>(grid_.count) - 1, grid_.index(cx + r));
  for (long j = first; j <= last; ++j) {
    const double dx = grid_.center(static_cast<int>(j)) - cx;
    if (std::abs(dx) > r) continue;
    const double dy = std::sqrt(r * r - dx * dx);
    spans_.widen(j, cy - dy, cy + dy);
  }
}

}  // namespace Ondrel::detail
