#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ondrel::detail {

// pixman's OVER of a solid source through an A8 mask, four premultiplied ARGB32 pixels at
// a time in SSE2 lanes, and the pixels and colours it reads: shared by the blends of
// solid_blend.cpp and the columns a coverage mask blends as it sums them.

#if defined(__SSE2__)
// The same four components at a time per pixel, in 16-bit lanes: (x t + 128) 257 / 65536
// is pixman's rounded product, as its own vector code takes it.
inline __m128i times_wide(__m128i wide, __m128i scale) {
  const __m128i product = _mm_add_epi16(_mm_mullo_epi16(wide, scale), _mm_set1_epi16(0x80));
  return _mm_mulhi_epu16(product, _mm_set1_epi16(0x0101));
}

// Per pixel of two in 16-bit lanes, 255 less its alpha in each of its lanes.
inline __m128i transparencies_wide(__m128i wide) {
  const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xff), 0xff);
  return _mm_xor_si128(alphas, _mm_set1_epi16(0xff));
}

// Four pixels `below` under four colours `color`, what each colour leaves of its pixel
// given in 16-bit lanes for the first two pixels, `left_low`, and the last two, `left_high`.
inline __m128i over_four(__m128i below, __m128i color, __m128i left_low, __m128i left_high) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = times_wide(_mm_unpacklo_epi8(below, zero), left_low);
  const __m128i high = times_wide(_mm_unpackhi_epi8(below, zero), left_high);
  return _mm_adds_epu8(color, _mm_packus_epi16(low, high));
}
#endif

// The colours of a row's pixels: each its own, or one for all.
struct EachColor {
  const uint32_t* colors;
  uint32_t at(int i) const { return colors[i]; }
  EachColor from(int i) const { return {colors + i}; }
#if defined(__SSE2__)
  __m128i four(int i) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + i)); }
  bool opaque_four(int i) const {
    const __m128i alphas = _mm_cmpeq_epi8(four(i), _mm_set1_epi32(static_cast<int>(0xff000000u)));
    return (_mm_movemask_epi8(alphas) & 0x8888) == 0x8888;
  }
#endif
};
struct OneColor {
  uint32_t color;
  uint32_t at(int) const { return color; }
  OneColor from(int) const { return *this; }
#if defined(__SSE2__)
  __m128i four(int) const { return _mm_set1_epi32(static_cast<int>(color)); }
  bool opaque_four(int) const { return color >> 24 == 0xff; }
#endif
};

// The pixels blended: along a row, or down a column.
struct RowPixels {
  uint32_t* pixels;
  uint32_t& at(int i) const { return pixels[i]; }
  RowPixels from(int i) const { return {pixels + i}; }
#if defined(__SSE2__)
  __m128i four(int i) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)); }
  void put_four(int i, __m128i four) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), four); }
#endif
};
struct ColumnPixels {
  uint32_t* pixels;
  std::ptrdiff_t stride;
  uint32_t& at(int i) const { return pixels[i * stride]; }
  ColumnPixels from(int i) const { return {pixels + i * stride, stride}; }
#if defined(__SSE2__)
  __m128i four(int i) const {
    const uint32_t* const p = pixels + i * stride;
    const auto one = [](uint32_t pixel) { return _mm_cvtsi32_si128(static_cast<int>(pixel)); };
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(one(p[0]), one(p[stride])),
                              _mm_unpacklo_epi32(one(p[2 * stride]), one(p[3 * stride])));
  }
  void put_four(int i, __m128i four) const {
    uint32_t* const p = pixels + i * stride;
    p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(four));
    p[stride] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(four, 1)));
    p[2 * stride] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(four, 2)));
    p[3 * stride] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(four, 3)));
  }
#endif
};

#if defined(__SSE2__)
// Four colours through four levels, ready for `over_four`: the colours scaled, and what
// they leave of the pixels below in 16-bit lanes.
struct ThroughFour {
  __m128i color, left_low, left_high;
};
inline ThroughFour through_levels(uint32_t four_levels, __m128i four_colors) {
  const __m128i zero = _mm_setzero_si128();
  // Each level in the four bytes of its pixel.
  __m128i spread = _mm_cvtsi32_si128(static_cast<int>(four_levels));
  spread = _mm_unpacklo_epi8(spread, spread);
  spread = _mm_unpacklo_epi16(spread, spread);
  const __m128i color_low = times_wide(_mm_unpacklo_epi8(four_colors, zero), _mm_unpacklo_epi8(spread, zero));
  const __m128i color_high = times_wide(_mm_unpackhi_epi8(four_colors, zero), _mm_unpackhi_epi8(spread, zero));
  return {_mm_packus_epi16(color_low, color_high), transparencies_wide(color_low), transparencies_wide(color_high)};
}
inline __m128i over_four(__m128i below, const ThroughFour& above) {
  return over_four(below, above.color, above.left_low, above.left_high);
}

// Four pixels from `i` through `four_levels`, one byte each, the first in the lowest.
template <typename Pixels, typename Colors>
inline void through_four(Pixels pixels, int i, uint32_t four_levels, Colors colors) {
  const ThroughFour above = through_levels(four_levels, colors.four(i));
  pixels.put_four(i, over_four(pixels.four(i), above));
}
#endif

}  // namespace Ondrel::detail
