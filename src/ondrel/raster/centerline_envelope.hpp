#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include <ondrel/raster/extremes.hpp>
#include <ondrel/raster/strip_grid.hpp>

namespace Ondrel::detail {

/// Per strip, the vertical extent of a polyline's centre line within the strip, the
/// crossings of the strip's edges included, and the first and last y it had there:
/// one pass over the segments, a few comparisons each, however many share a strip.
class CenterlineEnvelope {
public:
  struct Strip {
    float lowest;   ///< smallest y (the top); greater than `highest` while empty
    float highest;  ///< largest y
    float first;    ///< y where the line entered the strip
    float last;     ///< y where it left
    float left;     ///< the smallest x the line reached in the strip
    float right;    ///< the largest
    float lowest_x;   ///< where it reached `lowest`
    float highest_x;  ///< where it reached `highest`
  };

  /// A corner where the line turns back up or down, with the points before and after it,
  /// mask pixels: where the envelope's strips do not tell how far the stroke reaches.
  struct Turn {
    double in_x, in_y, x, y, out_x, out_y;
  };

  /// Empties the strips of `grid` and the turns, reusing the storage while it is large enough.
  void reset(const StripGrid& grid);

  /// Adds the corner at (x, y) of a line from (in_x, in_y) to (out_x, out_y), segments
  /// that `add_segment` took, when the line turns back up or down there and one of them
  /// is no steeper than kSteep: the ends of steeper ones lie level, as wide as the line,
  /// which the strips' chords reach anyway.
  void add_turn(double in_x, double in_y, double x, double y, double out_x, double out_y) {
    const double in_dy = in_y - y, out_dy = out_y - y;
    if (in_dy * out_dy > 0 &&
        (std::abs(in_dy) < kSteep * std::abs(x - in_x) || std::abs(out_dy) < kSteep * std::abs(out_x - x))) {
      turns_.push_back({in_x, in_y, x, y, out_x, out_y});
    }
  }
  /// How steep a segment is at least (pixels a pixel) whose end at a turn `add_turn` leaves out.
  static constexpr double kSteep = 8;
  const std::vector<Turn>& turns() const { return turns_; }

  /// Adds the segment from (x0, y0) to (x1, y1), mask pixels, in drawing order; the part
  /// outside the grid is left out.
  void add_segment(double x0, double y0, double x1, double y1) {
    // Most segments of a dense stretch begin and end in one strip.
    const double from = (x0 - grid_.origin) * StripGrid::kPerPixel, to = (x1 - grid_.origin) * StripGrid::kPerPixel;
    if (from >= 0 && to >= 0 && from < grid_.count && to < grid_.count) {
      const long j = static_cast<long>(from), k = static_cast<long>(to);
      if (j == k && !empty(static_cast<int>(j))) {
        // The start is the previous segment's end, already in the strip.
        extend(strips_[j], static_cast<float>(x1), static_cast<float>(y1));
        return;
      }
      // Or into the next strip, as most others do.
      if (k == j + 1) {
        put(j, x0, y0);
        step(j, x0, y0, x1, y1);
        return;
      }
      // Or on to the right across a few, as a sparse line's do.
      if (k > j + 1) {
        add_forward_segment(j, k, x0, y0, x1, y1);
        return;
      }
    }
    add_crossing_segment(x0, y0, x1, y1);
  }

  /// Adds the segment from (x0, y0), taken last into strip `j`, to (x1, y1) in strip j + 1.
  void step(long j, double x0, double y0, double x1, double y1) {
    const double edge = grid_.left(static_cast<int>(j + 1));
    const double y = y0 + (edge - x0) * ((y1 - y0) / (x1 - x0));
    extend(strips_[j], static_cast<float>(edge), static_cast<float>(y));
    put(j + 1, edge, y);
    put(j + 1, x1, y1);
  }

  /// Adds the line on from the point taken last into strip `j` across the left edges of
  /// strips j + 1 .. j + n, at heights `ys`, to (x, y) in strip j + n, all within the
  /// grid; between each two of its points the line rises or falls monotonically, as a
  /// smoothed line's curve does, so that a strip's extremes lie at the points it holds.
  void add_crossings(long j, const float* ys, int n, float x, float y) {
    if (n == 0) {
      put(j, x, y);
      return;
    }
    double edge = grid_.left(static_cast<int>(j) + 1);
    float from = static_cast<float>(edge);
    put(j, from, ys[0]);
    for (int i = 1; i < n; ++i) {
      edge += StripGrid::kWidth;  // exact on the 1/256 pixel grid
      const float to = static_cast<float>(edge);
      put_crossing(j + i, from, ys[i - 1], to, ys[i]);
      from = to;
    }
    put_crossing(j + n, from, ys[n - 1], x, y);
  }

  /// Takes into strip `j`, which holds something already, the points that `part` sums up
  /// (its `first` is not looked at), drawn after those of the strip.
  void merge(int j, const Strip& part) {
    Strip& strip = strips_[j];
    if (part.lowest < strip.lowest) {
      strip.lowest = part.lowest;
      strip.lowest_x = part.lowest_x;
    }
    if (part.highest > strip.highest) {
      strip.highest = part.highest;
      strip.highest_x = part.highest_x;
    }
    strip.last = part.last;
    strip.left = std::min(strip.left, part.left);
    strip.right = std::max(strip.right, part.right);
  }

  bool empty(int j) const { return !(strips_[j].lowest <= strips_[j].highest); }
  const Strip& strip(int j) const { return strips_[j]; }
  int count() const { return static_cast<int>(strips_.size()); }
  /// The strips that hold anything lie in [begin(), end()).
  int begin() const { return begin_; }
  int end() const { return end_; }

private:
  /// Takes the point (x, y) into a strip that holds something already.
  static void extend(Strip& strip, float x, float y) {
    take_extremes(y, x, strip.lowest, strip.lowest_x, strip.highest, strip.highest_x);
    strip.last = y;
    strip.left = std::min(strip.left, x);
    strip.right = std::max(strip.right, x);
  }
  void add_crossing_segment(double x0, double y0, double x1, double y1);
  /// As `add_crossing_segment` for a segment from strip `j` to strip `k`, right of j + 1.
  void add_forward_segment(long j, long k, double x0, double y0, double x1, double y1);
  /// Takes into strip `j` the line from (xa, ya) to (xb, yb) right of it: all of it
  /// while the strip holds nothing, as it mostly does.
  void put_crossing(long j, double xa, double ya, double xb, double yb) {
    Strip& strip = strips_[j];
    const float a = static_cast<float>(ya), b = static_cast<float>(yb);
    const float from = static_cast<float>(xa), to = static_cast<float>(xb);
    if (strip.lowest <= strip.highest) {
      extend(strip, from, a);
      extend(strip, to, b);
      return;
    }
    const bool falls = b < a, rises = b > a;
    strip = {falls ? b : a, rises ? b : a, a, b, from, to, falls ? to : from, rises ? to : from};
    begin_ = std::min(begin_, static_cast<int>(j));
    end_ = std::max(end_, static_cast<int>(j) + 1);
  }
  void put(long j, double x, double y) {
    Strip& strip = strips_[j];
    const float at = static_cast<float>(y), where = static_cast<float>(x);
    if (!(strip.lowest <= strip.highest)) {
      strip = {at, at, at, at, where, where, where, where};
      begin_ = std::min(begin_, static_cast<int>(j));
      end_ = std::max(end_, static_cast<int>(j) + 1);
      return;
    }
    extend(strip, where, at);
  }

  StripGrid grid_;
  std::vector<Strip> strips_;
  std::vector<Turn> turns_;
  int begin_ = 0;
  int end_ = 0;
};

}  // namespace Ondrel::detail
