#pragma once

#include <vector>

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
  };

  /// Empties the strips of `grid`, reusing the storage while it is large enough.
  void reset(const StripGrid& grid);

  /// Adds the segment from (x0, y0) to (x1, y1), mask pixels, in drawing order; the part
  /// outside the grid is left out.
  void add_segment(double x0, double y0, double x1, double y1);

  bool empty(int j) const { return !(strips_[j].lowest <= strips_[j].highest); }
  const Strip& strip(int j) const { return strips_[j]; }
  int count() const { return static_cast<int>(strips_.size()); }
  /// The strips that hold anything lie in [begin(), end()).
  int begin() const { return begin_; }
  int end() const { return end_; }

private:
  void put(long j, double y);

  StripGrid grid_;
  std::vector<Strip> strips_;
  int begin_ = 0;
  int end_ = 0;
};

}  // namespace Ondrel::detail
