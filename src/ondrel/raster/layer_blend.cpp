/*
 * Paints two colour layers over a block of pixels up to eight columns wide, row by row.
 * blend_layers picks the kernel: the wide one for full-width blocks where the build has it and
 * wide_blends_available() agrees, otherwise SSE2 on columns 0 to 3 and then 4 to 7, otherwise the
 * plain loop. Level rows are used up on the way, so they can be filled afresh for the next block.
 */
#include <ondrel/raster/layer_blend.hpp>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <ondrel/raster/over_lanes.hpp>
#include <ondrel/raster/solid_blend.hpp>
#include <ondrel/raster/wide_blend.hpp>

namespace Ondrel::detail {

namespace {

// The level of column `x` in a row of eight.
uint32_t level_at(const uint64_t& row, int x) { return reinterpret_cast<const uint8_t*>(&row)[x]; }

// `pixel` under the colour `argb` through `level`.
uint32_t blended(uint32_t pixel, uint32_t argb, uint32_t level) {
  if (level != 0) blend_row_portable(&pixel, 1, SolidOver::of(argb, level));
  return pixel;
}

#if defined(__SSE2__)
// Up to four pixels from `pixels` under both layers, their levels four bytes each.
void four_layers(uint32_t* pixels, int count, uint32_t under, uint32_t over, __m128i under_colors,
                 __m128i over_colors) {
  if ((under | over) == 0) return;
  const auto blend = [&](__m128i four) {
    // Skipping a layer of no level changes no byte: its colour scales to 0 and its transparency to
    // 255, and times_wide by 255 gives a component back, as 200 does: (51000 + 128) * 257 / 65536
    // is 200.
    if (under != 0) four = over_four(four, through_levels(under, under_colors));
    if (over != 0) four = over_four(four, through_levels(over, over_colors));
    return four;
  };
  if (count == 4) {
    auto* const four = reinterpret_cast<__m128i*>(pixels);
    _mm_storeu_si128(four, blend(_mm_loadu_si128(four)));
    return;
  }
  // The last one to three as four, the others of no level.
  uint32_t last[4] = {};
  // Copying just `count` pixels in and out keeps the access inside the block, where a load of four
  // could run past the end of the row.
  std::memcpy(last, pixels, sizeof last[0] * count);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last), blend(_mm_loadu_si128(reinterpret_cast<const __m128i*>(last))));
  std::memcpy(pixels, last, sizeof last[0] * count);
}
#endif

}  // namespace

void blend_layers_portable(uint32_t* pixels, std::ptrdiff_t stride, uint64_t* under_levels, uint64_t* over_levels,
                           const uint32_t* under_colors, const uint32_t* over_colors, int width, int rows) {
  for (int y = 0; y < rows; ++y, pixels += stride) {
    for (int x = 0; x < width; ++x) {
      const uint32_t under = blended(pixels[x], under_colors[x], level_at(under_levels[y], x));
      pixels[x] = blended(under, over_colors[x], level_at(over_levels[y], x));
    }
    under_levels[y] = over_levels[y] = 0;
  }
}

void blend_layers(uint32_t* pixels, std::ptrdiff_t stride, uint64_t* under_levels, uint64_t* over_levels,
                  const uint32_t* under_colors, const uint32_t* over_colors, int width, int rows) {
#if defined(ONDREL_WIDE_BLENDS)
  // The wide kernel is given no width, so narrower blocks go on to the code below.
  if (width == kLayerColumns && wide_blends_available()) {
    blend_layers_wide(pixels, stride, under_levels, over_levels, under_colors, over_colors, rows);
    return;
  }
#endif
#if defined(__SSE2__)
  // All eight colours are loaded whatever `width` is, so both arrays must be full length.
  const auto colors = [](const uint32_t* c) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(c)); };
  const __m128i under_low = colors(under_colors), under_high = colors(under_colors + 4);
  const __m128i over_low = colors(over_colors), over_high = colors(over_colors + 4);
  for (int y = 0; y < rows; ++y, pixels += stride) {
    uint32_t under[2], over[2];
    std::memcpy(under, &under_levels[y], sizeof under);
    std::memcpy(over, &over_levels[y], sizeof over);
    // A row skipped here is already zero and needs no clearing.
    if ((under[0] | under[1] | over[0] | over[1]) == 0) continue;  // most rows of a line's bounds
    under_levels[y] = over_levels[y] = 0;
    four_layers(pixels, std::min(width, 4), under[0], over[0], under_low, over_low);
    if (width > 4) four_layers(pixels + 4, width - 4, under[1], over[1], under_high, over_high);
  }
#else
  blend_layers_portable(pixels, stride, under_levels, over_levels, under_colors, over_colors, width, rows);
#endif
}

}  // namespace Ondrel::detail
