/*
 * Works out how far left of the clip a path must lie to be unseen, which VisiblePen takes as its
 * limit for merging segments.
 */
#include <ondrel/renderers/path_pens.hpp>

#include <algorithm>
#include <cmath>

namespace Ondrel::detail {

namespace {

// The smallest factor by which the user-to-device transformation (device scale included)
// stretches a distance: its smallest singular value.
double smallest_stretch(cairo_t* cr) {
  double ax = 1, ay = 0, bx = 0, by = 1;
  cairo_user_to_device_distance(cr, &ax, &ay);
  cairo_user_to_device_distance(cr, &bx, &by);
  // The squared singular values add up to sum and multiply to det squared. Scales of 2 and 3 give
  // sum 13 and det 6, so the smaller square is (13 - 5) / 2 = 4 and the result 2.
  const double sum = ax * ax + ay * ay + bx * bx + by * by;
  const double det = ax * by - ay * bx;
  return std::sqrt((sum - std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

}  // namespace

VisiblePen::VisiblePen(cairo_t* cr) : cr_(cr), limit_(hidden_left_of(cr)) {
  if (!cairo_has_current_point(cr)) return;
  double x = 0, y = 0;
  cairo_get_current_point(cr, &x, &y);
  hidden_ = x < limit_;
}

double unseen_margin(cairo_t* cr) {
  const double stretch = smallest_stretch(cr);
  if (!(stretch > 0) || !std::isfinite(stretch)) return NAN;
  // Line width 2, miter limit 10 and stretch 1 give a margin of 10 + 2 = 12.
  const double reach = cairo_get_line_width(cr) / 2 * std::max(cairo_get_miter_limit(cr), M_SQRT2);
  return reach + 2 / stretch;
}

double hidden_left_of(cairo_t* cr) {
  if (cairo_get_dash_count(cr) > 0) return -HUGE_VAL;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const double limit = x1 - unseen_margin(cr);
  return std::isfinite(limit) ? limit : -HUGE_VAL;
}

}  // namespace Ondrel::detail
