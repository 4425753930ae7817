#pragma once

#include <cstddef>
#include <cstdint>

namespace Ondrel::detail {

/// How many pixel columns `blend_layers` takes at a time.
constexpr int kLayerColumns = 8;

/// Blends two layers of coverage over `rows` rows of the `width` (1 .. kLayerColumns)
/// pixels from `pixels` on, `stride` pixels apart: each pixel first under its column's
/// colour in `under_colors` through its level in `under_levels`, then under
/// `over_colors` through `over_levels`, as pixman paints one source and then the other
/// through A8 masks, with each pixel read and written once.
///
/// The levels take eight bytes a row, the byte of column x at x, none but 0 from `width`
/// on, and are set back to 0 as they are read. The colours are premultiplied ARGB32 (no
/// component above its alpha), kLayerColumns of each.
void blend_layers(uint32_t* pixels, std::ptrdiff_t stride, uint64_t* under_levels, uint64_t* over_levels,
                  const uint32_t* under_colors, const uint32_t* over_colors, int width, int rows);
/// `blend_layers` in plain C++: the bytes the vector kernels must give.
void blend_layers_portable(uint32_t* pixels, std::ptrdiff_t stride, uint64_t* under_levels, uint64_t* over_levels,
                           const uint32_t* under_colors, const uint32_t* over_colors, int width, int rows);

}  // namespace Ondrel::detail
