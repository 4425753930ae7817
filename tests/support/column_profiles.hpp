#pragma once

#include <ondrel/raster/coverage_mask.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/raster/strip_profile.hpp>

namespace Ondrel::Testing {

/// Empties `mask` for `target` and fills it on a grid as wide as the target, each strip
/// with the profiles (up to two) that `column_profiles(column, out)` writes into `out`
/// for the pixel column under the strip's centre, returning how many.
template <typename ColumnProfiles>
void fill_by_column(detail::CoverageMask& mask, const detail::RasterTarget& target, ColumnProfiles column_profiles) {
  const detail::StripGrid grid = detail::StripGrid::anchored(target.width, 1, 0, 0, 0);
  mask.reset(target);
  mask.fill(grid, [&](int j, detail::StripProfile* out, double&, double&) {
    const double x = grid.center(j);
    return x < 0 || x >= target.width ? 0 : column_profiles(static_cast<int>(x), out);
  });
}

}  // namespace Ondrel::Testing
