#include <ondrel/raster/column_sums.hpp>

#include <cstddef>

namespace Ondrel::detail {

ColumnSums& ColumnSums::of_this_thread(int height) {
  static thread_local ColumnSums sums;
  const std::size_t rows = static_cast<std::size_t>(height);
  // Grown only, and with zeros: what lies beyond a smaller mask's rows stays zero.
  if (sums.direct.size() < rows + 5) {
    // Room for the rows that columns are written four at a time to reach past the end.
    sums.direct.resize(rows + 5, 0);
    sums.steps.resize(rows + 5, 0);
    sums.slopes.resize(rows + 2, 0);
    sums.touched.resize((rows + 2 + 63) / 64, 0);
    sums.line_layer.resize(rows, 0);
    sums.area_layer.resize(rows, 0);
  }
  return sums;
}

}  // namespace Ondrel::detail
