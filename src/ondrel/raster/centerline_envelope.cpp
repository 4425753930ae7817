/*
 * Cuts the segments of a line at the strip edges of a grid and hands each piece to the strip it
 * crosses. `reset` comes first and sets the grid; the segments follow. One path clips arbitrary
 * segments, the other takes segments whose strips are already known.
 */
#include <ondrel/raster/centerline_envelope.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Ondrel::detail {

void CenterlineEnvelope::reset(const StripGrid& grid) {
  grid_ = grid;
  const Strip nothing{HUGE_VALF, -HUGE_VALF, 0, 0, 0, 0, 0, 0};
  if (static_cast<int>(strips_.size()) == grid.count) {
    // Only the strips the last frame filled hold anything: a sparse line fills none.
    std::fill(strips_.begin() + begin_, strips_.begin() + std::max(begin_, end_), nothing);
  } else {
    strips_.assign(grid.count, nothing);
  }
  // Begin past end marks that no strip is filled yet; the `std::max` above turns that into an
  // empty range to clear.
  begin_ = grid.count;
  end_ = 0;
  turns_.clear();
}

void CenterlineEnvelope::add_crossing_segment(double x0, double y0, double x1, double y1) {
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const double low = grid_.left(0), high = grid_.left(grid_.count);
  // Negated so that a NaN x is dropped as well.
  if (!(x1 >= low && x0 < high)) return;
  const double slope = x1 > x0 ? (y1 - y0) / (x1 - x0) : 0;
  if (x0 < low) {
    y0 += (low - x0) * slope;
    x0 = low;
  }
  if (x1 >= high) {
    y1 -= (x1 - high) * slope;
    // The right edge belongs to no strip, so the end moves to the nearest double inside.
    x1 = std::nextafter(high, low);
  }
  const long first = std::clamp(grid_.index(x0), 0L, static_cast<long>(grid_.count) - 1);
  const long last = std::clamp(grid_.index(x1), 0L, static_cast<long>(grid_.count) - 1);
  put(first, x0, y0);
  for (long j = first; j < last; ++j) {
    const double edge = grid_.left(static_cast<int>(j) + 1);
    // With an edge at 10, a segment from (5, 0) to (15, 10) crosses at y = 5, and the strips on
    // both sides receive that point.
    const double y = y0 + (edge - x0) * slope;
    put(j, edge, y);
    put(j + 1, edge, y);
  }
  put(last, x1, y1);
}

// Does no clipping or swapping: needs x0 < x1, with x0 in strip `j`, x1 in strip `k` and j < k.
void CenterlineEnvelope::add_forward_segment(long j, long k, double x0, double y0, double x1, double y1) {
  // The crossings as `add_crossing_segment` finds them.
  const double slope = (y1 - y0) / (x1 - x0);
  double edge = grid_.left(static_cast<int>(j) + 1);
  double y = y0 + (edge - x0) * slope;
  put(j, x0, y0);
  put(j, edge, y);
  for (long i = j + 1; i < k; ++i) {
    const double next = grid_.left(static_cast<int>(i) + 1);
    const double next_y = y0 + (next - x0) * slope;
    put_crossing(i, edge, y, next, next_y);
    edge = next;
    y = next_y;
  }
  put(k, edge, y);
  put(k, x1, y1);
}

}  // namespace Ondrel::detail
