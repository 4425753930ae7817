#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Ondrel::detail {

/// Where one pixel column's coverage is summed, row by row, before it is written or
/// blended: all zero between columns. One a thread, for the masks whose columns it sums,
/// so that the columns of one mask can be summed on several threads at once.
struct ColumnSums {
  // Rows given directly and, for the flat parts of the profiles, steps whose running sum
  // covers the rows below them; for the sloped parts, slopes whose running sum the
  // coverage grows by from row to row.
  std::vector<float> direct;
  std::vector<float> steps;
  // Doubles: the float steps of ramps that end where others begin cancel exactly, and
  // the level below runs on as one run instead of drifting.
  std::vector<double> slopes;
  bool sloped = false;  // whether the column being summed holds any slope
  // A bit per row whose entry is set: between them the coverage runs on unchanged.
  std::vector<uint64_t> touched;
  // The rows the column's profiles reach, while they are added.
  int rows_begin = 0;
  int rows_end = 0;
  // The levels of a group of columns of a line and of an area, a row of eight bytes per
  // mask row.
  std::vector<uint64_t> line_layer;
  std::vector<uint64_t> area_layer;

  /// The calling thread's, with room for the columns of a mask of `height` rows.
  static ColumnSums& of_this_thread(int height);

  void touch(int y) { touched[y >> 6] |= uint64_t{1} << (y & 63); }
  /// Adds `coverage` to row `y`.
  void add_row(int y, double coverage) {
    direct[y] += static_cast<float>(coverage);
    touch(y);
    rows_begin = std::min(rows_begin, y);
    rows_end = std::max(rows_end, y + 1);
  }
};

}  // namespace Ondrel::detail
