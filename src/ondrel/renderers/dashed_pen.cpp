#include <ondrel/renderers/dashed_pen.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include <ondrel/renderers/path_pens.hpp>

namespace Ondrel::detail {

namespace {

// The length after which Cairo's dash pattern repeats: an odd count of entries is
// walked twice, on and off swapping.
double dash_period(cairo_t* cr) {
  const int count = cairo_get_dash_count(cr);
  if (count <= 0) return 0;
  constexpr int kShort = 16;  // the common patterns, read without an allocation
  double short_dashes[kShort];
  std::vector<double> long_dashes(count > kShort ? static_cast<std::size_t>(count) : 0);
  double* dashes = count > kShort ? long_dashes.data() : short_dashes;
  cairo_get_dash(cr, dashes, nullptr);
  double period = 0;
  for (int i = 0; i < count; ++i) period += dashes[i];
  return count % 2 ? 2 * period : period;
}

// Where the segment from (x0, y0) along (dx, dy) lies within the box, as the parameters
// t0 <= t1 in [0, 1]; false when it misses the box.
template <typename Box>
bool clip_segment(const Box& box, double x0, double y0, double dx, double dy, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - box.left, box.right - x0, y0 - box.top, box.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  return t0 <= t1;
}

}  // namespace

DashedPen::DashedPen(cairo_t* cr) : cr_(cr) {
  period_ = dash_period(cr);
  const double margin = unseen_margin(cr);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  box_ = {x1 - margin, y1 - margin, x2 + margin, y2 + margin};
  // A box this large gains nothing, and positions that far out lose their precision.
  constexpr double kFar = 1e7;
  const bool bounded = std::abs(box_.left) < kFar && std::abs(box_.top) < kFar && std::abs(box_.right) < kFar &&
                       std::abs(box_.bottom) < kFar && box_.left < box_.right && box_.top < box_.bottom;
  active_ = period_ > 0 && std::isfinite(period_) && bounded;
  double stretch_x = 1, stretch_y = 0;
  cairo_device_to_user_distance(cr, &stretch_x, &stretch_y);
  const double user_per_device = std::hypot(stretch_x, stretch_y);
  if (std::isfinite(user_per_device) && user_per_device > 0) tolerance_ = cairo_get_tolerance(cr) * user_per_device;
}

bool DashedPen::inside(double x, double y) const {
  return x >= box_.left && x <= box_.right && y >= box_.top && y <= box_.bottom;
}

void DashedPen::move_to(double x, double y) {
  has_point_ = true;
  x_ = x;
  y_ = y;
  outside_ = active_ && !inside(x, y);
  left_box_ = false;
  travelled_ = 0;
  if (!outside_) cairo_move_to(cr_, x, y);
}

void DashedPen::line_to(double x, double y) {
  if (!has_point_) {
    move_to(x, y);
    return;
  }
  if (!active_) {
    cairo_line_to(cr_, x, y);
    x_ = x;
    y_ = y;
    return;
  }
  segment(x, y);
}

void DashedPen::curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!has_point_) move_to(x1, y1);
  const bool within = inside(x_, y_) && inside(x1, y1) && inside(x2, y2) && inside(x3, y3);
  if (!active_ || (!outside_ && within)) {
    // The curve stays within the hull of its points.
    add_curve(x1, y1, x2, y2, x3, y3);
    return;
  }
  const double hull = std::hypot(x1 - x_, y1 - y_) + std::hypot(x2 - x1, y2 - y1) + std::hypot(x3 - x2, y3 - y2);
  if (!(hull > kLongCurve)) {
    // Cairo dashes a curve along its own flattening, which no other measures exactly:
    // one of modest length is handed over as it is.
    if (outside_) come_back(x_, y_);
    add_curve(x1, y1, x2, y2, x3, y3);
    if (!inside(x3, y3)) leave(x3, y3, 0);
    return;
  }
  flatten(x1, y1, x2, y2, x3, y3);
}

void DashedPen::add_curve(double x1, double y1, double x2, double y2, double x3, double y3) {
  cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
  x_ = x3;
  y_ = y3;
}

void DashedPen::segment(double x, double y) {
  const double x0 = x_, y0 = y_, dx = x - x0, dy = y - y0;
  const double length = std::hypot(dx, dy);
  x_ = x;
  y_ = y;
  double t0 = 0, t1 = 1;
  const bool meets = clip_segment(box_, x0, y0, dx, dy, t0, t1);
  if (!outside_) {
    if (!meets || t1 >= 1) {
      cairo_line_to(cr_, x, y);
      return;
    }
    if (t1 > 0) cairo_line_to(cr_, x0 + t1 * dx, y0 + t1 * dy);
    leave(x0 + t1 * dx, y0 + t1 * dy, (1 - t1) * length);
    return;
  }
  if (!meets) {
    travelled_ += length;
    return;
  }
  travelled_ += t0 * length;
  come_back(x0 + t0 * dx, y0 + t0 * dy);
  if (t1 >= 1) {
    cairo_line_to(cr_, x, y);
    return;
  }
  if (t1 > t0) cairo_line_to(cr_, x0 + t1 * dx, y0 + t1 * dy);
  leave(x0 + t1 * dx, y0 + t1 * dy, (1 - t1) * length);
}

void DashedPen::leave(double x, double y, double remaining) {
  outside_ = true;
  left_box_ = true;
  exit_x_ = x;
  exit_y_ = y;
  travelled_ = remaining;
}

// Ends the stretch out of sight at (x, y), on the box or outside it: from where the path
// left, a way that stays outside the box, then out and back from (x, y) for the rest of
// the stretch's length less whole periods.
void DashedPen::come_back(double x, double y) {
  outside_ = false;
  double ox = 0, oy = 0;
  if (!left_box_) {
    // The subpath began out here: it now begins out from (x, y), as far as the phase needs.
    const double lead_in = std::fmod(travelled_, period_);
    away_from_box(x, y, lead_in, ox, oy);
    cairo_move_to(cr_, ox, oy);
    if (lead_in > 0) cairo_line_to(cr_, x, y);
    return;
  }
  double t0 = 0, t1 = 1;
  double way = std::hypot(x - exit_x_, y - exit_y_);
  if (clip_segment(box_, exit_x_, exit_y_, x - exit_x_, y - exit_y_, t0, t1) && t1 > t0) {
    // Round the box: out of the ends' nearest points on it, along it the shorter way.
    double ex = 0, ey = 0, nx = 0, ny = 0;
    nearest_on_box(exit_x_, exit_y_, ex, ey);
    nearest_on_box(x, y, nx, ny);
    line_if_apart(exit_x_, exit_y_, ex, ey);
    way = std::hypot(ex - exit_x_, ey - exit_y_) + walk_box(ex, ey, nx, ny) + std::hypot(x - nx, y - ny);
    line_if_apart(ex, ey, nx, ny);
    line_if_apart(nx, ny, x, y);
  } else {
    cairo_line_to(cr_, x, y);
  }
  // No way outside the box between two points on it is shorter than the way along it; a
  // stretch that left and comes back beside the box may be, by less than a pixel.
  const double spur = std::fmod(std::max(0.0, travelled_ - way), period_);
  if (spur > 0) {
    away_from_box(x, y, spur / 2, ox, oy);
    cairo_line_to(cr_, ox, oy);
    cairo_line_to(cr_, x, y);
  }
}

void DashedPen::line_if_apart(double from_x, double from_y, double x, double y) {
  if (x != from_x || y != from_y) cairo_line_to(cr_, x, y);
}

void DashedPen::nearest_on_box(double x, double y, double& nx, double& ny) const {
  nx = std::clamp(x, box_.left, box_.right);
  ny = std::clamp(y, box_.top, box_.bottom);
  if (nx != x || ny != y) return;
  const double to_top = y - box_.top, to_right = box_.right - x, to_bottom = box_.bottom - y, to_left = x - box_.left;
  const double nearest = std::min({to_top, to_right, to_bottom, to_left});
  if (nearest == to_top) {
    ny = box_.top;
  } else if (nearest == to_right) {
    nx = box_.right;
  } else if (nearest == to_bottom) {
    ny = box_.bottom;
  } else {
    nx = box_.left;
  }
}

void DashedPen::away_from_box(double x, double y, double distance, double& ox, double& oy) const {
  double nx = 0, ny = 0;
  nearest_on_box(x, y, nx, ny);
  double dx = x - nx, dy = y - ny;
  if (dx == 0 && dy == 0) {
    // On the box: out across the side it lies on.
    dx = (nx == box_.right) - (nx == box_.left);
    dy = (ny == box_.bottom) - (ny == box_.top);
  }
  const double length = std::hypot(dx, dy);
  ox = x + (length > 0 ? dx / length * distance : 0);
  oy = y + (length > 0 ? dy / length * distance : 0);
}

// Positions along the box clockwise from its top left corner: the top, right, bottom and
// left sides in turn.
double DashedPen::perimeter_position(double x, double y) const {
  const double width = box_.right - box_.left, height = box_.bottom - box_.top;
  if (y == box_.top) return x - box_.left;
  if (x == box_.right) return width + (y - box_.top);
  if (y == box_.bottom) return width + height + (box_.right - x);
  return 2 * width + height + (box_.bottom - y);
}

// Adds the box's corners met going the shorter way along it from (x0, y0) to (x1, y1),
// both on it; returns the length of that way.
double DashedPen::walk_box(double x0, double y0, double x1, double y1) {
  const double width = box_.right - box_.left, height = box_.bottom - box_.top;
  const double perimeter = 2 * (width + height);
  const double from = perimeter_position(x0, y0), to = perimeter_position(x1, y1);
  const double corners[4] = {width, width + height, 2 * width + height, perimeter};
  const double corner_x[4] = {box_.right, box_.right, box_.left, box_.left};
  const double corner_y[4] = {box_.top, box_.bottom, box_.bottom, box_.top};
  const double clockwise = std::fmod(to - from + perimeter, perimeter);
  if (clockwise <= perimeter / 2) {
    for (int k = 0; k < 8; ++k) {
      const double at = corners[k % 4] + (k >= 4 ? perimeter : 0);
      if (at > from && at < from + clockwise) cairo_line_to(cr_, corner_x[k % 4], corner_y[k % 4]);
    }
    return clockwise;
  }
  const double counter = perimeter - clockwise;
  for (int k = 7; k >= 0; --k) {
    const double at = corners[k % 4] - (k >= 4 ? perimeter : 0);
    if (at < from && at > from - counter) cairo_line_to(cr_, corner_x[k % 4], corner_y[k % 4]);
  }
  return counter;
}

// De Casteljau halving until each piece lies within the tolerance of its chord; a fixed
// depth bounds the pieces of a curve far outside.
void DashedPen::flatten(double x1, double y1, double x2, double y2, double x3, double y3) {
  struct Piece {
    double x[4], y[4];
    int depth;
  };
  constexpr int kMaxDepth = 16;
  Piece stack[kMaxDepth + 2];
  int top = 0;
  stack[top++] = {{x_, x1, x2, x3}, {y_, y1, y2, y3}, 0};
  while (top > 0) {
    const Piece p = stack[--top];
    const double cx = p.x[3] - p.x[0], cy = p.y[3] - p.y[0];
    const double chord = std::hypot(cx, cy);
    const auto off_chord = [&](int i) {
      const double ax = p.x[i] - p.x[0], ay = p.y[i] - p.y[0];
      return chord > 0 ? std::abs(ax * cy - ay * cx) / chord : std::hypot(ax, ay);
    };
    const bool flat = std::max(off_chord(1), off_chord(2)) <= tolerance_;
    if (flat || p.depth >= kMaxDepth || !std::isfinite(chord)) {
      segment(p.x[3], p.y[3]);
      continue;
    }
    double ax[7], ay[7];  // the two halves share the middle point
    const double mx01 = (p.x[0] + p.x[1]) / 2, my01 = (p.y[0] + p.y[1]) / 2;
    const double mx12 = (p.x[1] + p.x[2]) / 2, my12 = (p.y[1] + p.y[2]) / 2;
    const double mx23 = (p.x[2] + p.x[3]) / 2, my23 = (p.y[2] + p.y[3]) / 2;
    const double ma_x = (mx01 + mx12) / 2, ma_y = (my01 + my12) / 2;
    const double mb_x = (mx12 + mx23) / 2, mb_y = (my12 + my23) / 2;
    const double mid_x = (ma_x + mb_x) / 2, mid_y = (ma_y + mb_y) / 2;
    ax[0] = p.x[0], ay[0] = p.y[0];
    ax[1] = mx01, ay[1] = my01;
    ax[2] = ma_x, ay[2] = ma_y;
    ax[3] = mid_x, ay[3] = mid_y;
    ax[4] = mb_x, ay[4] = mb_y;
    ax[5] = mx23, ay[5] = my23;
    ax[6] = p.x[3], ay[6] = p.y[3];
    // The second half goes under the first, which is taken next.
    stack[top++] = {{ax[3], ax[4], ax[5], ax[6]}, {ay[3], ay[4], ay[5], ay[6]}, p.depth + 1};
    stack[top++] = {{ax[0], ax[1], ax[2], ax[3]}, {ay[0], ay[1], ay[2], ay[3]}, p.depth + 1};
  }
}

}  // namespace Ondrel::detail
