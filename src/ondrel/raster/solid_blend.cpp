#include <ondrel/raster/solid_blend.hpp>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <ondrel/raster/over_lanes.hpp>
#include <ondrel/raster/pixman_rounding.hpp>
#include <ondrel/raster/wide_blend.hpp>

namespace Ondrel::detail {

namespace {

constexpr uint32_t kLanes = 0x00ff00ffu;  // two 8-bit components, each in 16 bits

// Two components in 16-bit lanes times `scale`, each rounded as pixman rounds a product.
uint32_t times_lanes(uint32_t lanes, uint32_t scale) {
  const uint32_t t = lanes * scale + 0x00800080u;
  return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// The red and blue components, then alpha and green, two at a time. What is left of a
// component is at most 255 less the colour's alpha, which bounds the colour's own: the
// sum stays within 8 bits.
uint32_t over(uint32_t pixel, SolidOver blend) {
  const uint32_t rb = times_lanes(pixel & kLanes, blend.transparency);
  const uint32_t ag = times_lanes((pixel >> 8) & kLanes, blend.transparency);
  return (rb | ag << 8) + blend.color;
}

#if defined(__SSE2__)

struct OverVectors {
  explicit OverVectors(SolidOver blend)
      : transparency(_mm_set1_epi16(static_cast<short>(blend.transparency))),
        color(_mm_set1_epi32(static_cast<int>(blend.color))) {}

  // Four pixels.
  __m128i over(__m128i pixels) const { return over_four(pixels, color, transparency, transparency); }
  uint32_t over(uint32_t pixel) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), zero);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_packus_epi16(times_wide(wide, transparency), zero), color)));
  }

  __m128i transparency;
  __m128i color;
};

#endif

template <typename Pixels, typename Colors>
void through_portable(Pixels pixels, const uint8_t* levels, Colors colors, int count) {
  for (int i = 0; i < count; ++i) {
    if (levels[i] != 0) pixels.at(i) = over(pixels.at(i), SolidOver::of(colors.at(i), levels[i]));
  }
}

template <typename Pixels, typename Colors>
void through(Pixels pixels, const uint8_t* levels, Colors colors, int count) {
#if defined(__SSE2__)
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    uint32_t four_levels = 0;
    std::memcpy(&four_levels, levels + i, sizeof four_levels);
    if (four_levels == 0) continue;  // a mask's most common four bytes
    // Wholly covered in opaque colours, as the middle of a dense line is: the colours.
    if (four_levels == 0xffffffffu && colors.opaque_four(i)) {
      pixels.put_four(i, colors.four(i));
      continue;
    }
    through_four(pixels, i, four_levels, colors);
  }
  if (i == count) return;
  // The last one to three pixels as four, the others of no level.
  uint32_t last[4] = {}, tints[4] = {}, last_levels = 0;
  for (int k = 0; i + k < count; ++k) {
    last[k] = pixels.at(i + k);
    tints[k] = colors.at(i + k);
    last_levels |= uint32_t{levels[i + k]} << 8 * k;
  }
  through_four(RowPixels{last}, 0, last_levels, EachColor{tints});
  for (int k = 0; i + k < count; ++k) pixels.at(i + k) = last[k];
#else
  through_portable(pixels, levels, colors, count);
#endif
}

}  // namespace

SolidOver SolidOver::of(uint32_t argb, uint32_t level) {
  const uint32_t a = pixman_times(argb >> 24, level);
  return {a << 24 | pixman_times((argb >> 16) & 0xff, level) << 16 | pixman_times((argb >> 8) & 0xff, level) << 8 |
              pixman_times(argb & 0xff, level),
          255 - a};
}

void blend_row_portable(uint32_t* pixels, int count, SolidOver blend) {
  for (int i = 0; i < count; ++i) pixels[i] = over(pixels[i], blend);
}

void blend_column_portable(uint32_t* pixels, std::ptrdiff_t stride, int count, SolidOver blend) {
  for (int i = 0; i < count; ++i, pixels += stride) *pixels = over(*pixels, blend);
}

void blend_block_portable(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* colors, int width, int rows) {
  for (int y = 0; y < rows; ++y, pixels += stride) {
    for (int x = 0; x < width; ++x) pixels[x] = over(pixels[x], SolidOver::scaled(colors[x]));
  }
}

void blend_row_through_portable(uint32_t* pixels, const uint8_t* levels, const uint32_t* colors, int count) {
  through_portable(RowPixels{pixels}, levels, EachColor{colors}, count);
}

void blend_row_through_portable(uint32_t* pixels, const uint8_t* levels, uint32_t color, int count) {
  through_portable(RowPixels{pixels}, levels, OneColor{color}, count);
}

void blend_column_through_portable(uint32_t* pixels, std::ptrdiff_t stride, const uint8_t* levels, uint32_t color,
                                   int count) {
  through_portable(ColumnPixels{pixels, stride}, levels, OneColor{color}, count);
}

void blend_row(uint32_t* pixels, int count, SolidOver blend) {
  if (blend.clear()) return;
  // Nothing shows through an opaque colour.
  if (blend.transparency == 0) {
    std::fill(pixels, pixels + std::max(count, 0), blend.color);
    return;
  }
#if defined(__SSE2__)
  const OverVectors vectors(blend);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    auto* const four = reinterpret_cast<__m128i*>(pixels + i);
    _mm_storeu_si128(four, vectors.over(_mm_loadu_si128(four)));
  }
  for (; i < count; ++i) pixels[i] = vectors.over(pixels[i]);
#else
  blend_row_portable(pixels, count, blend);
#endif
}

void blend_column(uint32_t* pixels, std::ptrdiff_t stride, int count, SolidOver blend) {
  if (blend.clear()) return;
#if defined(__SSE2__)
  // Four at a time, as along a row, the pixels gathered from their rows and put back.
  const OverVectors vectors(blend);
  const ColumnPixels column{pixels, stride};
  int i = 0;
  for (; i + 4 <= count; i += 4) column.put_four(i, vectors.over(column.four(i)));
  for (; i < count; ++i) column.at(i) = vectors.over(column.at(i));
#else
  blend_column_portable(pixels, stride, count, blend);
#endif
}

void blend_block(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* colors, int width, int rows) {
#if defined(ONDREL_WIDE_BLENDS)
  // The body of a fill: most of a filled frame's pixels, worth twice the lanes.
  if (wide_blends_available()) {
    blend_block_wide(pixels, stride, colors, width, rows);
    return;
  }
#endif
#if defined(__SSE2__)
  // Up to eight fours of columns at a time, their colours and what they leave of the
  // pixels below taken once for all the rows.
  constexpr int kFours = 8;
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (int fours = 0; rows > 0 && x + 4 <= width; x += 4 * fours) {
    fours = std::min(kFours, (width - x) / 4);
    __m128i color[kFours], left_low[kFours], left_high[kFours];
    for (int f = 0; f < fours; ++f) {
      color[f] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + x + 4 * f));
      left_low[f] = transparencies_wide(_mm_unpacklo_epi8(color[f], zero));
      left_high[f] = transparencies_wide(_mm_unpackhi_epi8(color[f], zero));
    }
    for (int y = 0; y < rows; ++y) {
      auto* const four = reinterpret_cast<__m128i*>(pixels + y * stride + x);
      for (int f = 0; f < fours; ++f) {
        _mm_storeu_si128(four + f, over_four(_mm_loadu_si128(four + f), color[f], left_low[f], left_high[f]));
      }
    }
  }
  for (; x < width; ++x) blend_column(pixels + x, stride, rows, SolidOver::scaled(colors[x]));
#else
  blend_block_portable(pixels, stride, colors, width, rows);
#endif
}

void blend_row_through(uint32_t* pixels, const uint8_t* levels, const uint32_t* colors, int count) {
  through(RowPixels{pixels}, levels, EachColor{colors}, count);
}

void blend_row_through(uint32_t* pixels, const uint8_t* levels, uint32_t color, int count) {
  through(RowPixels{pixels}, levels, OneColor{color}, count);
}

void blend_column_through(uint32_t* pixels, std::ptrdiff_t stride, const uint8_t* levels, uint32_t color, int count) {
  through(ColumnPixels{pixels, stride}, levels, OneColor{color}, count);
}

}  // namespace Ondrel::detail
