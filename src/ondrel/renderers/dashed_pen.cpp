#include <ondrel/renderers/dashed_pen.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include <ondrel/geometry/cubic_flattening.hpp>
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
  if (outside_) {
    if (!meets) {
      travelled_ += length;
      return;
    }
    travelled_ += t0 * length;
    come_back(x0 + t0 * dx, y0 + t0 * dy);
  } else if (!meets) {
    t1 = 1;  // a pen in the box misses it only by rounding
  }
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

// Flattened as Cairo flattens what it strokes, in device space from the control points
// rounded to its 1/256 pixel grid, so that the pieces measure what Cairo's measure.
void DashedPen::flatten(double x1, double y1, double x2, double y2, double x3, double y3) {
  Knot k[] = {{x_, y_}, {x1, y1}, {x2, y2}, {x3, y3}};
  for (Knot& p : k) {
    cairo_user_to_device(cr_, &p.x, &p.y);
    p.x = std::nearbyint(p.x * 256) / 256;
    p.y = std::nearbyint(p.y * 256) / 256;
  }
  flatten_cubic({k[0], k[1], k[2], k[3]}, kMaxHalvings, [this](double x, double y) {
    cairo_device_to_user(cr_, &x, &y);
    segment(x, y);
  });
}

}  // namespace Ondrel::detail
