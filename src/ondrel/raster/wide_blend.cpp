#include <ondrel/raster/wide_blend.hpp>

#if defined(ONDREL_WIDE_BLENDS)

#include <immintrin.h>

#include <algorithm>

#include <ondrel/raster/over_lanes.hpp>
#include <ondrel/raster/solid_blend.hpp>

namespace Ondrel::detail {

namespace {

#define ONDREL_AVX2 __attribute__((target("avx2")))

// As times_wide, transparencies_wide and over_four, eight pixels at a time: the unpacks
// and the pack work within each 128-bit half, so each half is four pixels as in SSE2.
ONDREL_AVX2 inline __m256i times_wider(__m256i wide, __m256i scale) {
  const __m256i product = _mm256_add_epi16(_mm256_mullo_epi16(wide, scale), _mm256_set1_epi16(0x80));
  return _mm256_mulhi_epu16(product, _mm256_set1_epi16(0x0101));
}

ONDREL_AVX2 inline __m256i transparencies_wider(__m256i wide) {
  const __m256i alphas = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, 0xff), 0xff);
  return _mm256_xor_si256(alphas, _mm256_set1_epi16(0xff));
}

ONDREL_AVX2 inline __m256i over_eight(__m256i below, __m256i color, __m256i left_low, __m256i left_high) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = times_wider(_mm256_unpacklo_epi8(below, zero), left_low);
  const __m256i high = times_wider(_mm256_unpackhi_epi8(below, zero), left_high);
  return _mm256_adds_epu8(color, _mm256_packus_epi16(low, high));
}

// Eight pixels `below` under `colors` through `levels`, a byte each from the first: as
// through_levels and over_four, the levels spread over the bytes of their pixels.
ONDREL_AVX2 inline __m256i over_through_eight(__m256i below, const uint64_t* levels, __m256i colors) {
  const __m256i zero = _mm256_setzero_si256();
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(levels));
  const __m128i twice = _mm_unpacklo_epi8(bytes, bytes);
  const __m256i spread = _mm256_set_m128i(_mm_unpackhi_epi16(twice, twice), _mm_unpacklo_epi16(twice, twice));
  const __m256i low = times_wider(_mm256_unpacklo_epi8(colors, zero), _mm256_unpacklo_epi8(spread, zero));
  const __m256i high = times_wider(_mm256_unpackhi_epi8(colors, zero), _mm256_unpackhi_epi8(spread, zero));
  return over_eight(below, _mm256_packus_epi16(low, high), transparencies_wider(low), transparencies_wider(high));
}

// Up to `kEights` eights of columns from `x` on, and a four after them where
// `four` says so: their colours and what they leave of the pixels below taken once for
// all the rows. `kFixed` eights and no four when given (a whole chunk, or a group of
// eight columns: the loops are unrolled), else `eights`.
constexpr int kEights = 4;

template <int kFixed = 0>
ONDREL_AVX2 void blend_columns(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* colors, int count,
                               bool four_given, int rows) {
  const int eights = kFixed > 0 ? kFixed : count;
  const bool four = kFixed == 0 && four_given;
  const __m256i zero = _mm256_setzero_si256();
  __m256i color[kEights], left_low[kEights], left_high[kEights];
  for (int e = 0; e < eights; ++e) {
    color[e] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colors + 8 * e));
    left_low[e] = transparencies_wider(_mm256_unpacklo_epi8(color[e], zero));
    left_high[e] = transparencies_wider(_mm256_unpackhi_epi8(color[e], zero));
  }
  const __m128i four_color =
      four ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + 8 * eights)) : _mm_setzero_si128();
  const __m128i four_low = transparencies_wide(_mm_unpacklo_epi8(four_color, _mm_setzero_si128()));
  const __m128i four_high = transparencies_wide(_mm_unpackhi_epi8(four_color, _mm_setzero_si128()));
  for (int y = 0; y < rows; ++y) {
    auto* const eight = reinterpret_cast<__m256i*>(pixels + y * stride);
    for (int e = 0; e < eights; ++e) {
      _mm256_storeu_si256(eight + e, over_eight(_mm256_loadu_si256(eight + e), color[e], left_low[e], left_high[e]));
    }
    if (four) {
      auto* const last = reinterpret_cast<__m128i*>(eight + eights);
      _mm_storeu_si128(last, over_four(_mm_loadu_si128(last), four_color, four_low, four_high));
    }
  }
}

}  // namespace

bool wide_blends_available() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

ONDREL_AVX2 void blend_block_wide(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* colors, int width,
                                  int rows) {
  int x = 0;
  while (rows > 0 && width - x >= 4) {
    const int eights = std::min(kEights, (width - x) / 8);
    const bool four = eights < kEights && width - x - 8 * eights >= 4;
    if (eights == kEights) {
      blend_columns<kEights>(pixels + x, stride, colors + x, eights, four, rows);
    } else if (eights == 1 && !four) {
      blend_columns<1>(pixels + x, stride, colors + x, eights, four, rows);
    } else {
      blend_columns(pixels + x, stride, colors + x, eights, four, rows);
    }
    x += 8 * eights + (four ? 4 : 0);
  }
  for (; x < width; ++x) blend_column(pixels + x, stride, rows, SolidOver::scaled(colors[x]));
}

ONDREL_AVX2 void blend_layers_wide(uint32_t* pixels, std::ptrdiff_t stride, uint64_t* under_levels,
                                   uint64_t* over_levels, const uint32_t* under_colors, const uint32_t* over_colors,
                                   int rows) {
  const __m256i under_color = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under_colors));
  const __m256i over_color = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over_colors));
  for (int y = 0; y < rows; ++y, pixels += stride) {
    const uint64_t under = under_levels[y], over = over_levels[y];
    if ((under | over) == 0) continue;  // most rows of a line's bounds
    auto* const eight = reinterpret_cast<__m256i*>(pixels);
    __m256i blended = _mm256_loadu_si256(eight);
    if (under != 0) blended = over_through_eight(blended, &under_levels[y], under_color);
    if (over != 0) blended = over_through_eight(blended, &over_levels[y], over_color);
    _mm256_storeu_si256(eight, blended);
    under_levels[y] = over_levels[y] = 0;
  }
}

}  // namespace Ondrel::detail

#endif
