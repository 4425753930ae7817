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

SolidOver blend_of(const Source& s, uint32_t level) {
  using Ondrel::detail::pixman_channel;
  return SolidOver::of(pixman_channel(s.blue * s.alpha), pixman_channel(s.green * s.alpha),
                       pixman_channel(s.red * s.alpha), pixman_channel(s.alpha), level);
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
      cairo_surface_flush(image);
      for (int x = 0; x < width; ++x) {
        std::memcpy(cairo_image_surface_get_data(image) + 4 * x, &start[x], 4);
      }
      cairo_surface_mark_dirty(image);
      cairo_surface_flush(mask);
      std::memset(cairo_image_surface_get_data(mask), static_cast<int>(level), width);
      cairo_surface_mark_dirty(mask);
      cairo_t* cr = cairo_create(image);
      cairo_set_source_rgba(cr, source.red, source.green, source.blue, source.alpha);
      cairo_mask_surface(cr, mask, 0, 0);
      cairo_destroy(cr);
      cairo_surface_flush(image);

      std::vector<uint32_t> blended = start;
      Ondrel::detail::blend_row(blended.data(), width, blend_of(source, level));
      for (int x = 0; x < width; ++x) {
        uint32_t painted = 0;
        std::memcpy(&painted, cairo_image_surface_get_data(image) + 4 * x, 4);
        EXPECT_EQ(blended[x], painted) << "pixel " << x << " was " << std::hex << start[x];
      }
    }
  }
  cairo_surface_destroy(mask);
  cairo_surface_destroy(image);
}
