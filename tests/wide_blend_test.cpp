#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <ondrel/raster/solid_blend.hpp>
#include <ondrel/raster/wide_blend.hpp>

using Ondrel::detail::SolidOver;

namespace {

// Premultiplied colours as the fills give them, already through their coverage.
const uint32_t kOpaque = SolidOver::of(0xff1f77b4, 255).color;
const uint32_t kTranslucent = SolidOver::of(0x4d4d3319, 255).color;
const uint32_t kFaint = SolidOver::of(0x80402060, 129).color;

// The colours of a block's columns: all one, or cycling through opaque, translucent,
// faint and none, so that eights and fours mix them.
std::vector<uint32_t> colors_of(int width, int kind) {
  const uint32_t cycle[] = {kOpaque, kTranslucent, 0, kFaint, kTranslucent};
  std::vector<uint32_t> colors(width);
  for (int x = 0; x < width; ++x) {
    colors[x] = kind == 0 ? kOpaque : kind == 1 ? kTranslucent : kind == 2 ? 0 : cycle[(x * 7 + x / 3) % 5];
  }
  return colors;
}

// The pixels below: transparent, opaque white, or every byte value over the rows (a
// premultiplied image would keep its colours within alpha; the arithmetic need not care).
std::vector<uint32_t> background(std::size_t count, int kind) {
  std::vector<uint32_t> pixels(count);
  uint32_t state = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    pixels[i] = kind == 0 ? 0 : kind == 1 ? 0xffffffffu : state;
  }
  return pixels;
}

}  // namespace

TEST(WideBlend, TheAvx2BlockGivesThePortableBytes) {
#if defined(ONDREL_WIDE_BLENDS)
  if (!Ondrel::detail::wide_blends_available()) {
    GTEST_SKIP() << "this CPU has no AVX2";
  }
  // Every width from none to past two eights and a four, and past a chunk of eights, over
  // rows of strides wider than the block; the pixels beside and below stay as they are
  // (the portable kernel leaves them, and the buffers are compared whole). The colours
  // are exactly `width` long, so a read past them is caught by the sanitizers.
  std::vector<int> widths;
  for (int width = 0; width <= 17; ++width) widths.push_back(width);
  for (const int width : {20, 28, 31, 32, 33, 36, 44, 63, 64, 69}) widths.push_back(width);
  for (const int width : widths) {
    for (const int rows : {0, 1, 2, 7}) {
      for (const int margin : {0, 1, 5, 8}) {
        for (int colors_kind = 0; colors_kind < 4; ++colors_kind) {
          for (int below = 0; below < 3; ++below) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", rows " << rows << ", margin " << margin
                                            << ", colours " << colors_kind << ", below " << below);
            const std::ptrdiff_t stride = width + margin;
            const std::vector<uint32_t> colors = colors_of(width, colors_kind);
            std::vector<uint32_t> wide = background(static_cast<std::size_t>(stride) * (rows + 1) + 3, below);
            std::vector<uint32_t> portable = wide;
            Ondrel::detail::blend_block_wide(wide.data() + 1, stride, colors.data(), width, rows);
            Ondrel::detail::blend_block_portable(portable.data() + 1, stride, colors.data(), width, rows);
            ASSERT_EQ(wide, portable);
          }
        }
      }
    }
  }
#else
  GTEST_SKIP() << "no AVX2 kernels on this architecture";
#endif
}
