#include <ondrel/raster/strip_pen.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

StripPen::StripPen(const RasterTarget& target, const StripGrid& grid, const StrokeStyle& style,
                   CenterlineEnvelope& dense, StripSpans& spans, CenterlineEnvelope* centre)
    : target_(target), grid_(grid), dense_(dense), centre_(centre), stroker_(grid, spans, style) {
  const double reach = style.half_width * std::max(style.miter_limit, M_SQRT2) + 1;
  low_ = grid.left(0) - reach;
  high_ = grid.left(grid.count) + reach;
}

void StripPen::move_to(double x, double y) {
  end_run();
  has_point_ = true;
  x_ = mask_x(x);
  y_ = target_.mask_y(y);
}

void StripPen::line_to(double x, double y) {
  if (!has_point_) {
    move_to(x, y);
    return;
  }
  to(mask_x(x), target_.mask_y(y));
}

void StripPen::curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!has_point_) move_to(x1, y1);
  const double ax = x_, ay = y_;
  const double bx = mask_x(x1), by = target_.mask_y(y1);
  const double cx = mask_x(x2), cy = target_.mask_y(y2);
  const double dx = mask_x(x3), dy = target_.mask_y(y3);
  const double span = std::max({ax, bx, cx, dx}) - std::min({ax, bx, cx, dx});
  const bool hidden = std::max({ax, bx, cx, dx}) < low_ || std::min({ax, bx, cx, dx}) > high_;
  if (span < kDenseWidth || hidden || !std::isfinite(span)) {
    to(dx, dy);
    return;
  }
  // Pieces about a device pixel long, which keeps the chords within a small fraction of a
  // pixel of the curve; bounded so that a curve far outside the mask costs little.
  const double length = std::hypot(bx - ax, by - ay) + std::hypot(cx - bx, cy - by) + std::hypot(dx - cx, dy - cy);
  const int pieces = static_cast<int>(std::clamp(std::ceil(2 * length), 2.0, 128.0));
  for (int i = 1; i <= pieces; ++i) {
    const double t = static_cast<double>(i) / pieces, u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    to(b0 * ax + b1 * bx + b2 * cx + b3 * dx, b0 * ay + b1 * by + b2 * cy + b3 * dy, true);
  }
}

void StripPen::finish() { end_run(); }

void StripPen::to(double x, double y, bool exact) {
  const double ax = x_, ay = y_;
  if (x == ax && y == ay) return;  // as in Cairo, a segment of no length joins nothing
  x_ = x;
  y_ = y;
  if (std::max(ax, x) < low_ || std::min(ax, x) > high_) {
    // Out of sight: the run goes on, but nothing it joins to here can show.
    segments_ = 0;
    return;
  }
  if (centre_) centre_->add_segment(ax, ay, x, y);
  const bool sparse = exact || std::abs(x - ax) >= kDenseWidth;
  if (sparse) {
    stroker_.segment(ax, ay, x, y);
  } else {
    dense_.add_segment(ax, ay, x, y);
  }
  if (segments_ == 0) {
    sx_ = ax;
    sy_ = ay;
    s2x_ = x;
    s2y_ = y;
    first_sparse_ = sparse;
  } else if (sparse || sparse_) {
    stroker_.join(px_, py_, ax, ay, x, y);
  }
  ++segments_;
  sparse_ = sparse;
  px_ = ax;
  py_ = ay;
}

void StripPen::end_run() {
  if (segments_ > 0) {
    if (first_sparse_) stroker_.cap(sx_, sy_, s2x_, s2y_);
    if (sparse_) stroker_.cap(x_, y_, px_, py_);
  }
  segments_ = 0;
  has_point_ = false;
}

}  // namespace Ondrel::detail
