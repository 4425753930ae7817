#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/raster/strip_spans.hpp>

namespace Ondrel::detail {

/// The strips of `grid` whose centres lie within mask x `low` .. `high`: [first, last],
/// empty when last < first.
inline void centres_within(const StripGrid& grid, double low, double high, long& first, long& last) {
  // In strips: strip j's centre lies at j.
  const double limit = grid.count;
  const double at_low = (low - grid.origin) * StripGrid::kPerPixel - 0.5;
  const double at_high = (high - grid.origin) * StripGrid::kPerPixel - 0.5;
  if (0 < at_low && at_low <= at_high && at_high < limit) {
    // Within the grid, as most ranges lie, the conversions towards zero round down.
    first = static_cast<long>(at_low);
    first += first < at_low;
    last = static_cast<long>(at_high);
    return;
  }
  // Clamped first (a NaN to -1), the conversions round up and down with a correction.
  const double from = std::min(limit, std::max(-1.0, at_low));
  const double to = std::min(limit, std::max(-1.0, at_high));
  first = static_cast<long>(from);
  first += first < from;
  first = std::max(first, 0L);
  last = static_cast<long>(to);
  last -= last > to;
  last = std::min(last, static_cast<long>(grid.count) - 1);
}

/// How a stroke looks, in mask pixels: Cairo's line width, join, cap and miter limit.
struct StrokeStyle {
  /// Wider strokes than this (device pixels) are painted through paths.
  static constexpr double kMaxWidth = 512;

  double half_width = 0.5;
  cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  double miter_limit = 10;

  /// The style `cr` strokes with at `scale` device pixels per user unit; a width that
  /// is not a number counts as 0 and one beyond kMaxWidth as kMaxWidth.
  static StrokeStyle of(cairo_t* cr, double scale);
  /// Whether two segments whose unit directions have the dot product `dot` join in a
  /// miter: Cairo's test, a miter join while 1 / sin(angle / 2) stays within the limit.
  bool miters(double dot) const {
    return join == CAIRO_LINE_JOIN_MITER && 2 <= miter_limit * miter_limit * (1 + dot) && 1 + dot > 0;
  }
};

/// The unit direction of a segment; not `valid` for one of no length or not a number.
struct Heading {
  double x = 0, y = 0;
  bool valid = false;

  /// The direction from (ax, ay) to (bx, by).
  static Heading of(double ax, double ay, double bx, double by);
  /// The length of (ex, ey); not finite or not positive when the segment has no direction.
  static double length_of(double ex, double ey) {
    const double length = std::sqrt(ex * ex + ey * ey);
    return std::isfinite(length) ? length : std::hypot(ex, ey);  // the squares overflowed
  }
  /// Whether a segment of `length` has a direction.
  static bool has_direction(double length) { return length > 0 && std::isfinite(length); }
};

// Inline: the joins at a smoothed line's turns take two each.
inline Heading Heading::of(double ax, double ay, double bx, double by) {
  const double ex = bx - ax, ey = by - ay;
  const double length = length_of(ex, ey);
  if (!has_direction(length)) return {};
  return {ex / length, ey / length, true};
}

/// Cairo's stroke of a polyline, one segment at a time, sampled at the centre of every
/// strip: each segment's rectangle, the join at its end and the caps at a run's ends are
/// convex shapes whose extent at a strip's centre widens that strip's span. Exact in y,
/// four samples a pixel in x.
class SegmentStroker {
public:
  /// Strokes into `spans`, which holds the strips of `grid`.
  SegmentStroker(const StripGrid& grid, StripSpans& spans, const StrokeStyle& style)
      : grid_(grid), spans_(spans), style_(style) {}

  /// The rectangle of the segment from (ax, ay) to (bx, by), mask pixels; returns the
  /// segment's heading, for the joins at its ends.
  Heading segment(double ax, double ay, double bx, double by);
  /// `segment` from (ax, ay) to (bx, by) with the outer edges of its join there to the
  /// drawn segment arriving along `in` (see `join`), at once.
  Heading segment_after(const Heading& in, double ax, double ay, double bx, double by);
  /// What a join adds: its whole shape, or only its outer edges where the rectangles of
  /// both segments are drawn here, since each strip's hull then takes in the rest.
  enum class JoinPart { whole, outer_edges };

  /// The join at (bx, by) between a segment arriving along `in` and one leaving along `out`.
  void join(double bx, double by, const Heading& in, const Heading& out, JoinPart part);
  /// The cap at (ax, ay) of a run whose line goes on towards (bx, by).
  void cap(double ax, double ay, double bx, double by);

private:
  struct Vertex {
    double x, y;
  };
  /// `segment` and `join`, for the calls that make them.
  ///@{
  Heading stroke(double ax, double ay, double bx, double by);
  void join_as(double bx, double by, const Heading& in, const Heading& out, JoinPart part);
  ///@}
  /// The rectangle of a segment of `length` (positive and finite).
  void rectangle(double ax, double ay, double bx, double by, double length);
  /// `rectangle` of a segment along an axis.
  void upright_rectangle(double ax, double ay, double bx, double by);
  /// The convex polygon of `vertices`, in either order.
  template <int N>
  void polygon(const Vertex (&vertices)[N]);
  /// The line from `p` to `q` where it crosses strip centres.
  void edge(const Vertex& p, const Vertex& q);
  /// `edge` at the centres of strips `first` .. `last` (not empty), those it crosses.
  void edge_across(const Vertex& p, const Vertex& q, long first, long last);
  void disk(double cx, double cy);
  /// Calls `f(j, x)` for every strip j whose centre x lies within `low` .. `high`.
  template <typename F>
  void for_centres(double low, double high, F f) const {
    long first = 0, last = -1;
    centres_within(grid_, low, high, first, last);
    // The centres lie on the 1/256 pixel grid, where adding a quarter is exact.
    double x = grid_.center(static_cast<int>(first));
    for (long j = first; j <= last; ++j, x += StripGrid::kWidth) f(j, x);
  }

  const StripGrid& grid_;
  StripSpans& spans_;
  StrokeStyle style_;
};

}  // namespace Ondrel::detail
