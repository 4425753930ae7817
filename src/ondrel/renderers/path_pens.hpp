#pragma once

#include <cairo.h>

namespace Ondrel::detail {

/// Adds path operations to a Cairo context exactly as they are given.
class ExactPen {
public:
  explicit ExactPen(cairo_t* cr) : cr_(cr) {}

  void move_to(double x, double y) { cairo_move_to(cr_, x, y); }
  void line_to(double x, double y) { cairo_line_to(cr_, x, y); }
  void curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
  }
  void finish() {}

private:
  cairo_t* cr_;
};

/// Adds path operations to a Cairo context, but replaces each chain of segments that
/// lies wholly left of `hidden_left_of(cr)` by one straight segment to the chain's end.
///
/// Stroking or filling the result paints the picture of the exact path: the chain and
/// its replacement both lie where no stroke of the context's style reaches the clip,
/// every subpath keeps its first and last point (so a fill closes it along the same
/// chord), and the winding right of the chains is unchanged. A long history scrolled out
/// past the left edge then costs Cairo one segment instead of one per point. Cairo
/// antialiases a row from all of its edges, hidden ones included, so a few pixels may
/// round a few levels (of 255) apart. Build the path with the style it will be stroked
/// with; call `finish` before anything else adds to the path.
class VisiblePen {
public:
  /// Starts from the context's current point, if it has one.
  explicit VisiblePen(cairo_t* cr);

  void move_to(double x, double y) {
    flush();
    cairo_move_to(cr_, x, y);
    hidden_ = x < limit_;
  }
  void line_to(double x, double y) {
    if (hidden_ && x < limit_) {
      hold(x, y);
      return;
    }
    flush();
    cairo_line_to(cr_, x, y);
    hidden_ = x < limit_;
  }
  // The curve stays within the hull of its points, so it is hidden when they all are.
  void curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (hidden_ && x1 < limit_ && x2 < limit_ && x3 < limit_) {
      hold(x3, y3);
      return;
    }
    flush();
    cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
    hidden_ = x3 < limit_;
  }
  /// Adds the segment held back, if any.
  void finish() { flush(); }

  double limit() const { return limit_; }

private:
  void hold(double x, double y) {
    held_ = true;
    held_x_ = x;
    held_y_ = y;
  }
  void flush() {
    if (!held_) return;
    cairo_line_to(cr_, held_x_, held_y_);
    held_ = false;
  }

  cairo_t* cr_;
  double limit_;
  bool hidden_ = false;  // the pen (the point held back, or else Cairo's current point) lies left of the limit
  bool held_ = false;
  double held_x_ = 0;
  double held_y_ = 0;
};

/// How far, in user space, a path may run outside the clip with nothing of its stroke
/// showing: the farthest the context's stroke reaches from its path (half the line width
/// times the miter limit, or a square cap) and two device pixels. NaN where a
/// transformation flattens the plane.
double unseen_margin(cairo_t* cr);

/// The x, in user space, left of which nothing that the context strokes or fills can be
/// seen: the left edge of the clip, less the farthest a stroke reaches from its path
/// (half the line width times the miter limit, or a square cap) and two device pixels.
/// Minus infinity where that cannot be told: with a dash, whose pattern would shift, or
/// a transformation that flattens the plane.
double hidden_left_of(cairo_t* cr);

}  // namespace Ondrel::detail
