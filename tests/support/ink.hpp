#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "canvas.hpp"

namespace Ondrel::Testing {

/// Whether anything was painted at (x, y).
inline bool inked(const Canvas& canvas, int x, int y) { return canvas.at(x, y).alpha > 0; }

/// Columns in [from, to] painted on `row`, left to right.
inline std::vector<int> inked_columns(const Canvas& canvas, int row, int from, int to) {
  std::vector<int> columns;
  for (int x = from; x <= to; ++x) {
    if (inked(canvas, x, row)) columns.push_back(x);
  }
  return columns;
}

/// Rows in [from, to] painted in `column`, top to bottom.
inline std::vector<int> inked_rows(const Canvas& canvas, int column, int from, int to) {
  std::vector<int> rows;
  for (int y = from; y <= to; ++y) {
    if (inked(canvas, column, y)) rows.push_back(y);
  }
  return rows;
}

/// Runs [first, last] of ascending `positions`, split where one lies more than `gap`
/// past the one before it.
inline std::vector<std::pair<int, int>> runs_of(const std::vector<int>& positions, int gap = 1) {
  std::vector<std::pair<int, int>> runs;
  for (const int position : positions) {
    if (!runs.empty() && position - runs.back().second <= gap) {
      runs.back().second = position;
    } else {
      runs.push_back({position, position});
    }
  }
  return runs;
}

/// Smallest rectangle holding every painted pixel of [x0, x1] x [y0, y1], if any.
struct InkBox {
  int x0, y0, x1, y1;
};
/// Smallest rectangle holding every pixel (x, y) of [x0, x1] x [y0, y1] for which `where(x, y)` holds, if any.
template <typename Where>
std::optional<InkBox> box_where(int x0, int y0, int x1, int y1, Where where) {
  std::optional<InkBox> box;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!where(x, y)) continue;
      if (!box) box = InkBox{x, y, x, y};
      box->x0 = std::min(box->x0, x);
      box->y0 = std::min(box->y0, y);
      box->x1 = std::max(box->x1, x);
      box->y1 = std::max(box->y1, y);
    }
  }
  return box;
}

inline std::optional<InkBox> ink_box(const Canvas& canvas, int x0, int y0, int x1, int y1) {
  return box_where(x0, y0, x1, y1, [&](int x, int y) { return inked(canvas, x, y); });
}

}  // namespace Ondrel::Testing
