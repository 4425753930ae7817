#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <ondrel/raster/pixman_rounding.hpp>
#include <ondrel/raster/solid_blend.hpp>

using Ondrel::detail::SolidOver;

namespace {

// Premultiplied ARGB32 pixels the blends go over: transparent, opaque, light and dark,
// half-covered, every component at its bounds, and a few whose colour exceeds their alpha
// (an image written by hand).
const uint32_t kPixels[] = {
    0x00000000, 0xff000000, 0xffffffff, 0xff102030, 0x80402010, 0x80808080, 0x01010101, 0xfe7f00fe,
    0x40ffffff, 0x00ff00ff, 0x7f7f7f7f, 0xff00ff00, 0x33112233, 0xc0c0c000, 0x10ff8000, 0xffeeddcc,
};

// Source colours as they are given to Cairo: red, green, blue, alpha.
struct Source {
  double red, green, blue, alpha;
};
const Source kSources[] = {
    {0, 0, 0, 0},      {1, 1, 1, 1},          {0.12, 0.47, 0.71, 1},   {0.12, 0.47, 0.71, 0.1},
    {1, 0.66, 0.33, 0.3}, {1, 0, 0.5, 0.5},  {1, 0.001, 0.5, 0.999}, {0.5, 0.5, 0.5, 0.004},
};
const uint32_t kLevels[] = {0, 1, 2, 64, 127, 128, 129, 200, 254, 255};

// The premultiplied ARGB32 colour Cairo hands pixman for `s`.
uint32_t argb_of(const Source& s) {
  using Ondrel::detail::pixman_channel;
  return pixman_channel(s.alpha) << 24 | pixman_channel(s.red * s.alpha) << 16 | pixman_channel(s.green * s.alpha) << 8 |
         pixman_channel(s.blue * s.alpha);
}

SolidOver blend_of(const Source& s, uint32_t level) { return SolidOver::of(argb_of(s), level); }

// Writes `pixels` into the first row of `image`.
void write_row(cairo_surface_t* image, const std::vector<uint32_t>& pixels) {
  cairo_surface_flush(image);
  std::memcpy(cairo_image_surface_get_data(image), pixels.data(), pixels.size() * sizeof pixels[0]);
  cairo_surface_mark_dirty(image);
}

std::vector<uint32_t> read_row(cairo_surface_t* image, int width) {
  cairo_surface_flush(image);
  std::vector<uint32_t> pixels(width);
  std::memcpy(pixels.data(), cairo_image_surface_get_data(image), pixels.size() * sizeof pixels[0]);
  return pixels;
}

// `count` pixels cycling through kPixels from `phase` on.
std::vector<uint32_t> pixels(int count, int phase) {
  std::vector<uint32_t> out(count);
  for (int i = 0; i < count; ++i) out[i] = kPixels[(i + phase) % std::size(kPixels)];
  return out;
}

}  // namespace

TEST(SolidBlend, TheVectorKernelsGiveThePortableBytes) {
  // Rows and columns starting at every alignment of a 16-byte vector, of lengths around
  // whole vectors and none, with the pixels beyond the run left as they were.
  constexpr int kGuard = 5;
  constexpr std::ptrdiff_t kStride = 7;
  const int lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33};
  for (const Source& source : kSources) {
    for (const uint32_t level : kLevels) {
      const SolidOver blend = blend_of(source, level);
      for (int start = 0; start < 4; ++start) {
        for (const int length : lengths) {
          SCOPED_TRACE(testing::Message() << "colour " << std::hex << blend.color << std::dec << ", level " << level
                                          << ", start " << start << ", length " << length);
          std::vector<uint32_t> vector_row = pixels(start + length + kGuard, level), portable_row = vector_row;
          const std::vector<uint32_t> before = vector_row;
          Ondrel::detail::blend_row(vector_row.data() + start, length, blend);
          Ondrel::detail::blend_row_portable(portable_row.data() + start, length, blend);
          EXPECT_EQ(vector_row, portable_row);
          for (int i = 0; i < start; ++i) EXPECT_EQ(vector_row[i], before[i]) << "before the row, pixel " << i;
          for (int i = start + length; i < start + length + kGuard; ++i) {
            EXPECT_EQ(vector_row[i], before[i]) << "after the row, pixel " << i;
          }

          std::vector<uint32_t> vector_column = pixels(static_cast<int>(kStride) * (length + 1), start);
          std::vector<uint32_t> portable_column = vector_column;
          const std::vector<uint32_t> untouched = vector_column;
          Ondrel::detail::blend_column(vector_column.data() + start, kStride, length, blend);
          Ondrel::detail::blend_column_portable(portable_column.data() + start, kStride, length, blend);
          EXPECT_EQ(vector_column, portable_column);
          for (std::size_t i = 0; i < vector_column.size(); ++i) {
            const bool in_run = static_cast<int>(i) >= start && (static_cast<int>(i) - start) % kStride == 0 &&
                                (static_cast<int>(i) - start) / kStride < length;
            if (!in_run) {
              EXPECT_EQ(vector_column[i], untouched[i]) << "beside the column, pixel " << i;
            }
          }
        }
      }
    }
  }
}

TEST(SolidBlend, EveryPixelIsWhatPixmanPaintsThroughAMaskOfTheLevel) {
  // The same row painted by Cairo in the source colour through an A8 mask of the level.
  const int width = static_cast<int>(std::size(kPixels)) * 3 + 1;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 1);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, 1);
  for (const Source& source : kSources) {
    for (const uint32_t level : kLevels) {
      SCOPED_TRACE(testing::Message() << "source " << source.red << ", " << source.green << ", " << source.blue
                                      << ", " << source.alpha << ", level " << level);
      const std::vector<uint32_t> start = pixels(width, 0);
      write_row(image, start);
      cairo_surface_flush(mask);
      std::memset(cairo_image_surface_get_data(mask), static_cast<int>(level), width);
      cairo_surface_mark_dirty(mask);
      cairo_t* cr = cairo_create(image);
      cairo_set_source_rgba(cr, source.red, source.green, source.blue, source.alpha);
      cairo_mask_surface(cr, mask, 0, 0);
      cairo_destroy(cr);

      std::vector<uint32_t> blended = start;
      Ondrel::detail::blend_row(blended.data(), width, blend_of(source, level));
      EXPECT_EQ(blended, read_row(image, width));
    }
  }
  cairo_surface_destroy(mask);
  cairo_surface_destroy(image);
}

TEST(SolidBlend, PixelsOfTheirOwnColourAndLevelTakeThePortableBytesAndPixmansOwn) {
  // Each pixel its own colour (or all one) and level, with stretches of levels of nothing,
  // one of them broken by a single level, and one of full levels, partly in opaque
  // colours, or blocks of rows in colours already through their level; against
  // the portable code at every alignment and length, and against Cairo painting the row
  // of colours through the row of levels.
  constexpr int kWidth = 61, kGuard = 5;
  std::vector<uint32_t> colors(kWidth + kGuard), through(kWidth + kGuard);
  std::vector<uint8_t> levels(kWidth + kGuard);
  for (int i = 0; i < kWidth + kGuard; ++i) {
    const bool full = i >= 40 && i < 52, opaque = full && i < 47;
    colors[i] = argb_of(kSources[opaque ? 2 : i % std::size(kSources)]);
    const bool nothing = (i >= 8 && i < 16) || (i >= 18 && i < 40 && i != 37);
    levels[i] = nothing ? 0 : full ? 255 : static_cast<uint8_t>(kLevels[(i * 3) % std::size(kLevels)]);
    through[i] = SolidOver::of(colors[i], levels[i]).color;
  }
  const int lengths[] = {0, 1, 3, 4, 5, 8, 13, 33, 57};
  for (int start = 0; start < 4; ++start) {
    for (const int length : lengths) {
      SCOPED_TRACE(testing::Message() << "start " << start << ", length " << length);
      const std::vector<uint32_t> before = pixels(kWidth + kGuard, start);
      std::vector<uint32_t> vector_row = before, portable_row = before;
      Ondrel::detail::blend_row_through(vector_row.data() + start, levels.data() + start, colors.data() + start, length);
      Ondrel::detail::blend_row_through_portable(portable_row.data() + start, levels.data() + start,
                                                 colors.data() + start, length);
      EXPECT_EQ(vector_row, portable_row) << "through the levels";
      // Three rows of a block in colours through their levels, each as its row through them.
      constexpr std::ptrdiff_t kStride = kWidth + kGuard + 3;
      const std::vector<uint32_t> block_before = pixels(3 * kStride, start);
      std::vector<uint32_t> vector_block = block_before, portable_block = block_before, row_by_row = block_before;
      Ondrel::detail::blend_block(vector_block.data() + start, kStride, through.data() + start, length, 3);
      Ondrel::detail::blend_block_portable(portable_block.data() + start, kStride, through.data() + start, length, 3);
      for (int y = 0; y < 3; ++y) {
        Ondrel::detail::blend_row_through(row_by_row.data() + y * kStride + start, levels.data() + start,
                                          colors.data() + start, length);
      }
      EXPECT_EQ(vector_block, portable_block) << "in colours through their levels";
      EXPECT_EQ(vector_block, row_by_row) << "the same blends, given either way";
      // In a translucent colour, and in an opaque one that covers the full levels wholly.
      for (const uint32_t one : {colors[5], colors[40]}) {
        SCOPED_TRACE(testing::Message() << "one colour " << std::hex << one);
        const std::vector<uint32_t> one_color(kWidth + kGuard, one);
        std::vector<uint32_t> vector_solid = before, portable_solid = before, row_of_one = before;
        Ondrel::detail::blend_row_through(vector_solid.data() + start, levels.data() + start, one, length);
        Ondrel::detail::blend_row_through_portable(portable_solid.data() + start, levels.data() + start, one,
                                                   length);
        Ondrel::detail::blend_row_through(row_of_one.data() + start, levels.data() + start, one_color.data(), length);
        EXPECT_EQ(vector_solid, portable_solid) << "in one colour";
        EXPECT_EQ(vector_solid, row_of_one) << "in one colour, given once or per pixel";
        // The row's pixels down a column instead, with others between them left as they are.
        const std::vector<uint32_t> column_before = pixels(static_cast<int>(kStride) * (kWidth + kGuard), start + 1);
        std::vector<uint32_t> vector_column = column_before, portable_column = column_before;
        for (int i = 0; i < kWidth + kGuard; ++i) vector_column[i * kStride] = portable_column[i * kStride] = before[i];
        Ondrel::detail::blend_column_through(vector_column.data() + start * kStride, kStride, levels.data() + start,
                                             one, length);
        Ondrel::detail::blend_column_through_portable(portable_column.data() + start * kStride, kStride,
                                                      levels.data() + start, one, length);
        EXPECT_EQ(vector_column, portable_column) << "down a column";
        for (std::size_t i = 0; i < vector_column.size(); ++i) {
          const uint32_t expected = i % kStride == 0 ? vector_solid[i / kStride] : column_before[i];
          ASSERT_EQ(vector_column[i], expected) << "down a column, pixel " << i;
        }
      }
      for (int i = 0; i < kWidth + kGuard; ++i) {
        if (i < start || i >= start + length) {
          EXPECT_EQ(vector_row[i], before[i]) << "beside the row, pixel " << i;
        }
      }
    }
  }

  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, 1);
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, 1);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, 1);
  const std::vector<uint32_t> start = pixels(kWidth, 3);
  write_row(image, start);
  write_row(source, std::vector<uint32_t>(colors.begin(), colors.begin() + kWidth));
  cairo_surface_flush(mask);
  std::memcpy(cairo_image_surface_get_data(mask), levels.data(), kWidth);
  cairo_surface_mark_dirty(mask);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_destroy(cr);
  std::vector<uint32_t> blended = start;
  Ondrel::detail::blend_row_through(blended.data(), levels.data(), colors.data(), kWidth);
  EXPECT_EQ(blended, read_row(image, kWidth));
  cairo_surface_destroy(mask);
  cairo_surface_destroy(source);
  cairo_surface_destroy(image);
}
