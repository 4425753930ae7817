#pragma once

#include <cairo.h>

namespace Ondrel::detail {

/// Adds path operations to a Cairo context for a dashed stroke, as `ExactPen` does, but
/// replaces each stretch that runs outside the clip, beyond the reach of the stroke, by a
/// short path that stays outside it: along the box around the clip to where the stretch
/// comes back, then out and back by the stretch's length less whole periods of the dash
/// pattern. Cairo lays dashes along the length of a subpath, so the dashes that show keep
/// their phase, while a line that leaves the chart for millions of pixels, or a history
/// scrolled far out past the left edge, costs Cairo a few segments instead of a dash every
/// few pixels.
///
/// A long curve that reaches outside the box is flattened as Cairo flattens it (at its
/// default tolerance) and its pieces handled as segments; Cairo measures the dashes along
/// its own pieces, so after such a curve the phase may differ by a small fraction of a pixel. Without a dash,
/// or without a bounded clip, every operation is added as it is. The path is meant to be
/// stroked only: the replacements change what a fill of it would cover.
class DashedPen {
public:
  explicit DashedPen(cairo_t* cr);

  void move_to(double x, double y);
  void line_to(double x, double y);
  void curve_to(double x1, double y1, double x2, double y2, double x3, double y3);
  void finish() {}

private:
  /// Curves whose control points span more than this (user space) are flattened when
  /// they reach out of sight; shorter ones are handed to Cairo as they are.
  static constexpr double kLongCurve = 10000;
  /// Bounds the pieces of a pathological curve; Cairo's own flattening needs far fewer.
  static constexpr int kMaxHalvings = 20;

  struct Box {
    double left, top, right, bottom;
  };
  bool inside(double x, double y) const;
  void add_curve(double x1, double y1, double x2, double y2, double x3, double y3);
  void segment(double x, double y);
  void flatten(double x1, double y1, double x2, double y2, double x3, double y3);
  void leave(double x, double y, double remaining);
  void come_back(double x, double y);
  void line_if_apart(double from_x, double from_y, double x, double y);
  void nearest_on_box(double x, double y, double& nx, double& ny) const;
  void away_from_box(double x, double y, double distance, double& ox, double& oy) const;
  double perimeter_position(double x, double y) const;
  double walk_box(double x0, double y0, double x1, double y1);

  cairo_t* cr_;
  bool active_ = false;  // a dash and a bounded clip
  Box box_{0, 0, 0, 0};
  double period_ = 0;
  bool has_point_ = false;
  double x_ = 0, y_ = 0;  // the pen in the path as given
  bool outside_ = false;  // the pen lies outside the box
  bool left_box_ = false;  // the stretch out of sight began on its way, not at its subpath's start
  double exit_x_ = 0, exit_y_ = 0;  // where it began: the path's end as added to Cairo
  double travelled_ = 0;  // the stretch's length so far
};

}  // namespace Ondrel::detail
