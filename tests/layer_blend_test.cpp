#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <ondrel/raster/layer_blend.hpp>
#include <ondrel/raster/solid_blend.hpp>

using Ondrel::detail::kLayerColumns;

namespace {

// Premultiplied ARGB32 colours: opaque, translucent, faint, none, and opaque white.
const uint32_t kColors[] = {0xff1f77b4, 0x4d4d3319, 0x80402060, 0, 0xffffffff, 0x1a0c0602};

// Levels of eight columns a row, from a seed: runs of nothing, of full coverage and of
// everything between, so that rows of nothing, of one layer only and of both occur.
std::vector<uint64_t> levels_of(int rows, uint32_t seed, int width) {
  std::vector<uint64_t> levels(rows, 0);
  for (int y = 0; y < rows; ++y) {
    uint8_t bytes[kLayerColumns] = {};
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t kind = (seed >> 24) % 4, level = (seed >> 8) & 0xff;
      bytes[x] = static_cast<uint8_t>((y + seed % 3) % 4 == 0 ? 0 : kind == 0 ? 0 : kind == 1 ? 255 : level);
    }
    std::memcpy(&levels[y], bytes, sizeof bytes);
  }
  return levels;
}

std::vector<uint32_t> pixels_of(std::size_t count, uint32_t seed) {
  std::vector<uint32_t> pixels(count);
  for (auto& pixel : pixels) {
    seed = seed * 1664525u + 1013904223u;
    pixel = seed;
  }
  return pixels;
}

}  // namespace

TEST(LayerBlend, EachPixelTakesTheUnderLayerThenTheOverLayerAndTheLevelsAreCleared) {
  // Every width of a group, over rows of a stride wider than it: what blending each row
  // through the one layer's levels and then the other's gives, the pixels beside and
  // below left as they are, and every level back to 0.
  for (int width = 1; width <= kLayerColumns; ++width) {
    for (const int rows : {0, 1, 3, 17}) {
      for (int colors = 0; colors < 6; ++colors) {
        SCOPED_TRACE(testing::Message() << "width " << width << ", rows " << rows << ", colours " << colors);
        const std::ptrdiff_t stride = width + 3;
        uint32_t under_colors[kLayerColumns] = {}, over_colors[kLayerColumns] = {};
        for (int x = 0; x < width; ++x) {
          under_colors[x] = kColors[(x + colors) % 6];
          over_colors[x] = kColors[(2 * x + colors + 1) % 6];
        }
        const std::vector<uint64_t> under = levels_of(rows, 7u * width + colors, width);
        const std::vector<uint64_t> over = levels_of(rows, 11u * width + rows, width);
        const std::vector<uint32_t> before = pixels_of(static_cast<std::size_t>(stride) * (rows + 1), width + rows);
        std::vector<uint32_t> expected = before;
        for (int y = 0; y < rows; ++y) {
          uint8_t under_bytes[kLayerColumns], over_bytes[kLayerColumns];
          std::memcpy(under_bytes, &under[y], sizeof under_bytes);
          std::memcpy(over_bytes, &over[y], sizeof over_bytes);
          Ondrel::detail::blend_row_through_portable(expected.data() + y * stride, under_bytes, under_colors, width);
          Ondrel::detail::blend_row_through_portable(expected.data() + y * stride, over_bytes, over_colors, width);
        }
        for (const bool portable : {false, true}) {
          SCOPED_TRACE(portable ? "portable" : "vector");
          std::vector<uint32_t> blended = before;
          std::vector<uint64_t> under_levels = under, over_levels = over;
          if (portable) {
            Ondrel::detail::blend_layers_portable(blended.data(), stride, under_levels.data(), over_levels.data(),
                                                  under_colors, over_colors, width, rows);
          } else {
            Ondrel::detail::blend_layers(blended.data(), stride, under_levels.data(), over_levels.data(), under_colors,
                                         over_colors, width, rows);
          }
          EXPECT_EQ(blended, expected);
          EXPECT_EQ(under_levels, std::vector<uint64_t>(rows, 0));
          EXPECT_EQ(over_levels, std::vector<uint64_t>(rows, 0));
        }
      }
    }
  }
}
