#include <ondrel/raster/coverage_mask.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <ondrel/raster/over_lanes.hpp>
#include <ondrel/raster/pixman_rounding.hpp>
#include <ondrel/raster/solid_blend.hpp>

namespace Ondrel::detail {

CoverageMask::~CoverageMask() {
  if (surface_) cairo_surface_destroy(surface_);
}

void CoverageMask::reset(const RasterTarget& target) {
  const bool same_size = surface_ && target.width == target_.width && target.height == target_.height;
  if (!same_size) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    data_ = nullptr;
    if (target.width > 0 && target.height > 0) {
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, target.width, target.height);
      if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
      } else {
        data_ = cairo_image_surface_get_data(surface_);
        stride_ = cairo_image_surface_get_stride(surface_);
      }
    }
    written_top_.assign(target.width, 0);
    written_bottom_.assign(target.width, 0);
    run_top_.assign(target.width, 0);
    run_bottom_.assign(target.width, 0);
    run_level_.assign(target.width, 0);
    runs_in_mask_ = false;
  } else {
    cairo_surface_flush(surface_);
  }
  target_ = target;
  if (!surface_) target_.width = target_.height = 0;
  ink_left_ = target_.width;
  ink_right_ = 0;
  const int tiles = (target_.width + kTileWidth - 1) / kTileWidth;
  tile_top_.assign(tiles, target_.height);
  tile_bottom_.assign(tiles, 0);
  tile_left_.assign(tiles, target_.width);
  tile_right_.assign(tiles, 0);
  tile_runs_.assign(tiles, 0);
  core_top_.assign(tiles, 0);
  core_bottom_.assign(tiles, target_.height);
  runs_ = false;
}

namespace {

// The byte of a coverage, which float roundings may take a little beyond 0 .. 1.
int level_of(double coverage) { return static_cast<int>(std::min(std::max(coverage, 0.0), 1.0) * 255 + 0.5); }

// Rows of a profile within rows `begin` .. `end` (begin at least 0), by conversion: what
// lies between them is positive, and anything else, NaN included, is clipped.
int floor_within(float y, int begin, int end) {
  if (!(y > begin)) return begin;
  return y < end ? static_cast<int>(y) : end;
}
int ceil_within(float y, int begin, int end) {
  if (!(y > begin)) return begin;
  if (!(y < end)) return end;
  const int row = static_cast<int>(y);
  return row < y ? row + 1 : row;
}
// The row that holds the corner `y` within it, when that row lies in `begin` .. `end`;
// else -1.
int corner_row(float y, int begin, int end) {
  if (!(y >= begin && y < end)) return -1;
  const int row = static_cast<int>(y);
  return row == y ? -1 : row;
}

}  // namespace

void CoverageMask::add_sloped(ColumnSums& sums, const StripProfile& profile, double weight) {
  const int height = target_.height;
  const int begin = std::max(0, static_cast<int>(std::floor(std::max(profile.a, -1.0f))));
  const int end = std::min(height, static_cast<int>(std::ceil(std::min<float>(profile.d, height + 1.0f))));
  if (begin >= end) return;
  sums.rows_begin = std::min(sums.rows_begin, begin);
  sums.rows_end = std::max(sums.rows_end, end);
  // Rows wholly within one part: the flat one through the steps, the sloped ones through
  // the slopes or row by row, and the rows holding a corner by their share of the integral.
  const double value = weight * profile.value;
  const int flat_begin = ceil_within(profile.b, begin, end), flat_end = floor_within(profile.c, begin, end);
  if (flat_begin < flat_end) {
    sums.steps[flat_begin] += static_cast<float>(value);
    sums.steps[flat_end] -= static_cast<float>(value);
    sums.touch(flat_begin);
    sums.touch(flat_end);
  }
  const auto add_rows = [&](int from, int to) {
    if (from >= to) return;
    double above = profile.integral_to(from);
    for (int y = from; y < to; ++y) {
      const double below = profile.integral_to(y + 1.0);
      sums.direct[y] += static_cast<float>(weight * (below - above));
      sums.touch(y);
      above = below;
    }
  };
  const int rise_begin = ceil_within(profile.a, begin, end), rise_end = floor_within(profile.b, begin, end);
  const int fall_begin = ceil_within(profile.c, begin, end), fall_end = floor_within(profile.d, begin, end);
  const bool long_rise = rise_end - rise_begin >= kShortRamp, long_fall = fall_end - fall_begin >= kShortRamp;
  if (!long_rise && !long_fall) {
    // A few rows each, as most are: the rise's rows from the top corner's row to the
    // bottom one's, the fall's likewise, below the rise's last.
    add_rows(floor_within(profile.a, begin, end), flat_begin);
    add_rows(std::max(flat_begin, floor_within(profile.c, begin, end)), ceil_within(profile.d, begin, end));
    return;
  }
  const double a = profile.a, b = profile.b, c = profile.c, d = profile.d;
  if (long_rise) {
    const double slope = value / (b - a);
    add_ramp(sums, rise_begin, rise_end, slope * (rise_begin + 0.5 - a), slope);
  } else {
    add_rows(rise_begin, rise_end);
  }
  if (long_fall) {
    const double slope = value / (d - c);
    add_ramp(sums, fall_begin, fall_end, slope * (d - fall_begin - 0.5), -slope);
  } else {
    add_rows(fall_begin, fall_end);
  }
  int last = -1;
  for (const float corner : {profile.a, profile.b, profile.c, profile.d}) {
    const int row = corner_row(corner, begin, end);
    if (row < 0 || row == last) continue;
    last = row;
    sums.direct[row] += static_cast<float>(weight * (profile.integral_to(row + 1.0) - profile.integral_to(row)));
    sums.touch(row);
  }
}

void CoverageMask::add_ramp(ColumnSums& sums, int from, int to, double first, double slope) {
  const float step = static_cast<float>(slope);
  sums.sloped = true;
  sums.slopes[from] += step;
  sums.slopes[to] -= step;
  // The steps take back what the slope has added up to by the end.
  sums.steps[from] += static_cast<float>(first);
  sums.steps[to] -= static_cast<float>(first + static_cast<double>(step) * (to - from));
  sums.touch(from);
  sums.touch(to);
}

void CoverageMask::write_column(ColumnSums& sums, int column) {
  const int begin = sums.rows_begin, end = sums.rows_end;
  // Locals, which the byte stores cannot alias.
  unsigned char* const out = data_ + column;
  const std::ptrdiff_t stride = stride_;
  const int last_top = written_top_[column], last_bottom = written_bottom_[column];
  const int last_run_top = run_top_[column], last_run_bottom = run_bottom_[column];
  int run_top = 0, run_bottom = 0;
  unsigned char run_level = 0;
  const auto keep_the_run = [&] {
    keep_run(column, run_top, run_bottom, run_level);
    clear_run(column, run_top, run_bottom, last_top, last_bottom, last_run_top, last_run_bottom);
  };
  forget_rows(column, begin, end);
  if (begin >= end) {
    keep_the_run();
    return;
  }
  float* const direct = sums.direct.data();
  float* const steps = sums.steps.data();
  double* const slopes = sums.slopes.data();
  uint64_t* const touched = sums.touched.data();
  int inked = 0;
  const auto write_row = [&](int y, double coverage) {
    const int level = level_of(coverage);
    inked |= level;
    out[y * stride] = static_cast<unsigned char>(level);
  };
  double running = 0;
  if (end - begin <= kShortColumn && !sums.sloped) {
    // A line's column: entries on most rows, summed row by row.
    for (int y = begin; y < end; ++y) {
      running += steps[y];
      write_row(y, direct[y] + running);
      direct[y] = 0;
      steps[y] = 0;
    }
    steps[end] = 0;
    for (int word = begin >> 6; word <= end >> 6; ++word) touched[word] = 0;
  } else {
    // Row by row only where an entry is set; between them the coverage runs on, level
    // or sloping by the running sum of the slopes.
    double slope = 0;
    const auto write_rows = [&](int from, int to) {
      if (from >= to) return;
      if (slope == 0) {
        const int level = level_of(running);
        inked |= level;
        if (level > 0 && to - from >= kSolidRun && run_top >= run_bottom) {
          run_top = from;
          run_bottom = to;
          run_level = static_cast<unsigned char>(level);
          return;
        }
        for (int y = from; y < to; ++y) out[y * stride] = static_cast<unsigned char>(level);
        return;
      }
      // Linear: the levels at the ends bound the others.
      inked |= level_of(running) | level_of(running + slope * (to - 1 - from));
      for (int y = from; y < to; ++y, running += slope) out[y * stride] = static_cast<unsigned char>(level_of(running));
    };
    int next = begin;
    for (int word = begin >> 6; word <= end >> 6; ++word) {
      uint64_t bits = touched[word];
      touched[word] = 0;
      for (; bits != 0; bits &= bits - 1) {
        const int y = word * 64 + __builtin_ctzll(bits);
        write_rows(next, std::min(y, end));
        next = std::min(y, end);
        running += steps[y];
        slope += slopes[y];
        // What ramps ending on one row leave of their float slopes: no slope at all.
        if (std::abs(slope) < 1e-9) slope = 0;
        if (y < end) {
          write_row(y, direct[y] + running);
          running += slope;
          next = y + 1;
        }
        direct[y] = 0;
        steps[y] = 0;
        slopes[y] = 0;
      }
    }
    write_rows(next, end);
    sums.sloped = false;
  }
  keep_the_run();
  if (inked) ink(column, begin, end);
  sums.rows_begin = target_.height;
  sums.rows_end = 0;
}

void CoverageMask::keep_run(int column, int run_top, int run_bottom, unsigned char level) {
  const bool held = run_bottom > run_top;
  run_top_[column] = held ? run_top : 0;
  run_bottom_[column] = held ? run_bottom : 0;
  const int tile = column / kTileWidth;
  core_top_[tile] = std::max(core_top_[tile], held ? run_top : target_.height);
  core_bottom_[tile] = std::min(core_bottom_[tile], held ? run_bottom : 0);
  if (!held) return;
  run_level_[column] = level;
  tile_runs_[tile] = 1;
}

void CoverageMask::clear_run(int column, int run_top, int run_bottom, int last_top, int last_bottom, int last_run_top,
                             int last_run_bottom) {
  if (run_bottom <= run_top) return;
  // The run's bytes go back to 0 where the last fill left anything.
  const int from = std::max(run_top, last_top), to = std::min(run_bottom, last_bottom);
  if (runs_in_mask_ || last_run_top >= last_run_bottom) {
    clear_rows(column, from, to);
  } else {
    clear_rows(column, from, std::min(to, last_run_top));
    clear_rows(column, std::max(from, last_run_bottom), to);
  }
}

void CoverageMask::clear_rows(int column, int from, int to) {
  unsigned char* const out = data_ + column;
  const std::ptrdiff_t stride = stride_;
  for (int y = from; y < to; ++y) out[y * stride] = 0;
}

void CoverageMask::forget_rows(int column, int begin, int end) {
  // The rows an earlier frame wrote and this one does not go back to nothing: the mask
  // is cleared where it changes only, and a still line costs nothing to clear.
  int& written_top = written_top_[column];
  int& written_bottom = written_bottom_[column];
  if (begin >= end) {
    clear_rows(column, written_top, written_bottom);
    written_top = written_bottom = 0;
    return;
  }
  clear_rows(column, written_top, std::min(written_bottom, begin));
  clear_rows(column, std::max(written_top, end), written_bottom);
  written_top = begin;
  written_bottom = end;
}

CoverageMask::SpanWeights CoverageMask::span_weights(const StripGrid& grid) {
  SpanWeights strips;
  strips.origin = grid.index(0.0);
  strips.last_strip = static_cast<long>(grid.count) - 1;
  for (int k = 0; k < SpanWeights::kStrips; ++k) {
    const double left = grid.left(static_cast<int>(strips.origin + k));
    strips.weights[k] = std::min(1.0, left + StripGrid::kWidth) - std::max(0.0, left);
  }
  strips.first_overlapping = strips.weights[0] > 0 ? 0 : 1;
  strips.last_overlapping = strips.weights[SpanWeights::kStrips - 1] > 0 ? SpanWeights::kStrips - 1
                                                                         : SpanWeights::kStrips - 2;
  return strips;
}

namespace {

// Sums rows `begin` .. `end` of a column, each covered by its `direct` entry and the
// running sum of the `steps` down to it, and empties both, four rows at a time:
// `four(y, levels, rows)` takes the levels of the `rows` (1 to 4) from row y, one byte
// each, the first in the lowest and none beyond `rows`; returns a non-zero value when any
// row holds ink. Every term is a share of the column's width, so the coverage lies within
// 0 and 1 but for the float roundings above 1, which the levels' bounds take back; the
// steps, multiples of 1/256 of a pixel, sum exactly in any order. Inlined into each
// caller: a call per column would keep the loop's constants and registers apart from it.
#if defined(__SSE2__)
template <typename Four>
__attribute__((always_inline)) inline uint32_t sum_levels(float* direct, float* steps, int begin, int end,
                                                          Four four) {
  // The steps' sums within the four, then the levels, saturated to 0 .. 255 as they are
  // packed into bytes.
  const __m128 none = _mm_setzero_ps();
  const __m128d scale = _mm_set1_pd(255), half = _mm_set1_pd(0.5);
  __m128 carried = none;
  uint32_t inked = 0;
  for (int y = begin; y < end; y += 4) {
    __m128 running = _mm_loadu_ps(steps + y);
    running = _mm_add_ps(running, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(running), 4)));
    running = _mm_add_ps(running, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(running), 8)));
    running = _mm_add_ps(running, carried);
    carried = _mm_shuffle_ps(running, running, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 rows = _mm_loadu_ps(direct + y);
    const __m128d upper = _mm_add_pd(_mm_cvtps_pd(rows), _mm_cvtps_pd(running));
    const __m128d lower = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(rows, rows)), _mm_cvtps_pd(_mm_movehl_ps(running, running)));
    const __m128i levels = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(upper, scale), half)),
                                              _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(lower, scale), half)));
    const __m128i words = _mm_packs_epi32(levels, levels);
    uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    _mm_storeu_ps(direct + y, none);
    _mm_storeu_ps(steps + y, none);
    const int rows_left = end - y;
    if (rows_left < 4) bytes &= (uint32_t{1} << 8 * rows_left) - 1;
    inked |= bytes;
    four(y, bytes, rows_left < 4 ? rows_left : 4);
  }
  steps[end] = 0;
  return inked;
}
#else
template <typename Four>
__attribute__((always_inline)) inline uint32_t sum_levels(float* direct, float* steps, int begin, int end,
                                                          Four four) {
  double running = 0;
  uint32_t inked = 0;
  for (int y = begin; y < end; y += 4) {
    const int rows = std::min(4, end - y);
    uint32_t bytes = 0;
    for (int i = 0; i < rows; ++i) {
      running += steps[y + i];
      const int level = std::clamp(static_cast<int>((direct[y + i] + running) * 255 + 0.5), 0, 255);
      bytes |= static_cast<uint32_t>(level) << 8 * i;
      direct[y + i] = 0;
      steps[y + i] = 0;
    }
    inked |= bytes;
    four(y, bytes, rows);
  }
  steps[end] = 0;
  return inked;
}
#endif

// `sum_levels` into a column of bytes `stride` apart from `out`.
uint32_t write_levels(unsigned char* out, std::ptrdiff_t stride, float* direct, float* steps, int begin, int end) {
  return sum_levels(direct, steps, begin, end, [out, stride](int y, uint32_t bytes, int rows) {
    unsigned char* const row = out + y * stride;
    if (rows == 4) {
      row[0] = static_cast<unsigned char>(bytes);
      row[stride] = static_cast<unsigned char>(bytes >> 8);
      row[2 * stride] = static_cast<unsigned char>(bytes >> 16);
      row[3 * stride] = static_cast<unsigned char>(bytes >> 24);
    } else {
      for (int i = 0; i < rows; ++i, bytes >>= 8) row[i * stride] = static_cast<unsigned char>(bytes);
    }
  });
}

}  // namespace

void CoverageMask::write_span_column(ColumnSums& sums, int column, int begin, int end) {
  if (begin != written_top_[column] || end != written_bottom_[column]) forget_rows(column, begin, end);
  // No run: the column's bytes hold all of it.
  run_top_[column] = run_bottom_[column] = 0;
  const int tile = column / kTileWidth;
  core_top_[tile] = target_.height;
  core_bottom_[tile] = 0;
  if (begin >= end) return;
  if (write_levels(data_ + column, stride_, sums.direct.data(), sums.steps.data(), begin, end)) {
    ink(column, begin, end);
  }
}

namespace {

// What `sum_levels` hands over, blended down a column of `pixels` in the colour `argb`
// as pixman paints it through those levels; the mask is `height` rows.
auto blend_down(const ColumnPixels& pixels, uint32_t argb, int height) {
#if defined(__SSE2__)
  const OneColor color{argb};
  const bool opaque = color.opaque_four(0);
#endif
  return [=](int y, uint32_t bytes, int rows) {
    if (bytes == 0) return;
#if defined(__SSE2__)
    // Rows past the column's end within the mask take a level of 0, which leaves their
    // pixels as they are: most columns' last rows blend as four like the others.
    if (rows == 4 || y + 4 <= height) {
      // Wholly covered in an opaque colour, as the middle of a dense line is: the colour.
      if (bytes == 0xffffffffu && opaque) {
        pixels.put_four(y, color.four(y));
      } else {
        through_four(pixels, y, bytes, color);
      }
      return;
    }
#else
    (void)height;
#endif
    uint8_t levels[4];
    for (int i = 0; i < rows; ++i) levels[i] = static_cast<uint8_t>(bytes >> 8 * i);
    blend_column_through(&pixels.at(y), pixels.stride, levels, argb, rows);
  };
}

}  // namespace

void CoverageMask::blend_span_column(ColumnSums& sums, const Straight& straight, int column, int begin, int end) {
  if (begin >= end) return;
  // A transparent colour changes no pixel, but the sums are cleared all the same.
  const uint32_t argb = straight.colors ? straight.colors[column] : straight.color;
  if (argb == 0) {
    sum_levels(sums.direct.data(), sums.steps.data(), begin, end, [](int, uint32_t, int) {});
    return;
  }
  const ColumnPixels pixels{straight.pixels.origin + column, straight.pixels.stride};
  sum_levels(sums.direct.data(), sums.steps.data(), begin, end, blend_down(pixels, argb, target_.height));
}

namespace {

#if defined(__SSE2__)
// `area_levels` over `kSpans` spans when given (the loop over them unrolled), else
// over the area's own count.
template <int kSpans, typename AreaColumn, typename Four>
uint32_t area_levels_over(const AreaColumn& area, int from, int to, Four four) {
  uint32_t inked = 0;
  const __m128 none = _mm_setzero_ps(), one = _mm_set1_ps(1), scale = _mm_set1_ps(255), half = _mm_set1_ps(0.5f);
  const __m128 offsets = _mm_setr_ps(0, 1, 2, 3);
  const int spans = kSpans > 0 ? kSpans : area.spans;
  __m128 tops[AreaColumn::kMostSpans], bottoms[AreaColumn::kMostSpans], weights[AreaColumn::kMostSpans];
  for (int k = 0; k < spans; ++k) {
    tops[k] = _mm_set1_ps(area.tops[k]);
    bottoms[k] = _mm_set1_ps(area.bottoms[k]);
    weights[k] = _mm_set1_ps(area.weights[k]);
  }
  for (int y = from; y < to; y += 4) {
    const __m128 upper = _mm_add_ps(_mm_set1_ps(static_cast<float>(y)), offsets), lower = _mm_add_ps(upper, one);
    __m128 coverage = none;
    for (int k = 0; k < spans; ++k) {
      const __m128 within = _mm_sub_ps(_mm_min_ps(lower, bottoms[k]), _mm_max_ps(upper, tops[k]));
      coverage = _mm_add_ps(coverage, _mm_mul_ps(_mm_max_ps(within, none), weights[k]));
    }
    const __m128i levels = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(coverage, scale), half));
    const __m128i words = _mm_packs_epi32(levels, levels);
    uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    const int rows_left = to - y;
    if (rows_left < 4) bytes &= (uint32_t{1} << 8 * rows_left) - 1;
    inked |= bytes;
    four(y, bytes, rows_left < 4 ? rows_left : 4);
  }
  return inked;
}
#endif

// The levels of rows `from` .. `to` of an area's column (CoverageMask::AreaColumn), four
// rows at a time, handed to `four` as `sum_levels` hands them: each row covered by every
// span's share of it.
template <typename AreaColumn, typename Four>
uint32_t area_levels(const AreaColumn& area, int from, int to, Four four) {
  if (from >= to) return 0;
#if defined(__SSE2__)
  // Most columns hold all the strips over them.
  if (area.spans == AreaColumn::kMostSpans) return area_levels_over<AreaColumn::kMostSpans>(area, from, to, four);
  return area_levels_over<0>(area, from, to, four);
#else
  uint32_t inked = 0;
  for (int y = from; y < to; y += 4) {
    const int rows = std::min(4, to - y);
    uint32_t bytes = 0;
    for (int i = 0; i < rows; ++i) {
      const float upper = static_cast<float>(y + i), lower = upper + 1;
      float coverage = 0;
      for (int k = 0; k < area.spans; ++k) {
        coverage += std::max(std::min(lower, area.bottoms[k]) - std::max(upper, area.tops[k]), 0.0f) * area.weights[k];
      }
      bytes |= static_cast<uint32_t>(level_of(coverage)) << 8 * i;
    }
    inked |= bytes;
    four(y, bytes, rows);
  }
  return inked;
#endif
}

}  // namespace

template <typename Four>
uint32_t CoverageMask::sum_area_levels(const AreaColumn& area, Four four) {
  if (!area.has_run()) return area_levels(area, area.begin, area.end, four);
  return area_levels(area, area.begin, area.run_top, four) | area_levels(area, area.run_bottom, area.end, four) |
         static_cast<uint32_t>(level_of(area.run_cover));
}

void CoverageMask::write_area_column(int column, const AreaColumn& area) {
  const int last_top = written_top_[column], last_bottom = written_bottom_[column];
  const int last_run_top = run_top_[column], last_run_bottom = run_bottom_[column];
  forget_rows(column, area.begin, area.end);
  const bool run = area.begin < area.end && area.has_run();
  const int run_top = run ? area.run_top : 0, run_bottom = run ? area.run_bottom : 0;
  keep_run(column, run_top, run_bottom, static_cast<unsigned char>(level_of(area.run_cover)));
  clear_run(column, run_top, run_bottom, last_top, last_bottom, last_run_top, last_run_bottom);
  if (area.begin >= area.end) return;
  unsigned char* const out = data_ + column;
  const std::ptrdiff_t stride = stride_;
  const uint32_t inked = sum_area_levels(area, [out, stride](int y, uint32_t bytes, int rows) {
    unsigned char* const row = out + y * stride;
    for (int i = 0; i < rows; ++i, bytes >>= 8) row[i * stride] = static_cast<unsigned char>(bytes);
  });
  if (inked) ink(column, area.begin, area.end);
}

void CoverageMask::blend_area_column(const Straight& straight, int column, const AreaColumn& area) {
  const bool run = area.begin < area.end && area.has_run();
  keep_run(column, run ? area.run_top : 0, run ? area.run_bottom : 0,
           static_cast<unsigned char>(level_of(area.run_cover)));
  if (area.begin >= area.end) return;
  const ColumnPixels pixels{straight.pixels.origin + column, straight.pixels.stride};
  const uint32_t color = straight.colors ? straight.colors[column] : straight.color;
  sum_area_levels(area, blend_down(pixels, color, target_.height));
}

void CoverageMask::start_layers(LayerGroup& group, int left) {
  group.left = left;
  group.width = std::min(kLayerColumns, target_.width - left);
  group.top = target_.height;
  group.bottom = 0;
  group.body_top = group.body_bottom = 0;
}

namespace {

// What `sum_levels` hands over, written into column `lane` of rows of eight bytes.
auto into_lane(std::vector<uint64_t>& rows, int lane) {
  unsigned char* const out = reinterpret_cast<unsigned char*>(rows.data()) + lane;
  return [out](int y, uint32_t bytes, int count) {
    unsigned char* const row = out + static_cast<std::ptrdiff_t>(y) * sizeof(uint64_t);
    for (int i = 0; i < count; ++i, bytes >>= 8) row[i * sizeof(uint64_t)] = static_cast<unsigned char>(bytes);
  };
}

}  // namespace

void CoverageMask::add_layers(ColumnSums& sums, LayerGroup& group, int lane, int begin, int end,
                              const AreaColumn& area) {
  group.line_top[lane] = begin;
  group.line_bottom[lane] = end;
  group.run_top[lane] = group.run_bottom[lane] = 0;
  if (begin < end) {
    sum_levels(sums.direct.data(), sums.steps.data(), begin, end, into_lane(sums.line_layer, lane));
    group.top = std::min(group.top, begin);
    group.bottom = std::max(group.bottom, end);
  }
  if (area.begin >= area.end) return;
  group.top = std::min(group.top, area.begin);
  group.bottom = std::max(group.bottom, area.end);
  if (!area.has_run()) {
    area_levels(area, area.begin, area.end, into_lane(sums.area_layer, lane));
    return;
  }
  area_levels(area, area.begin, area.run_top, into_lane(sums.area_layer, lane));
  area_levels(area, area.run_bottom, area.end, into_lane(sums.area_layer, lane));
  group.run_top[lane] = area.run_top;
  group.run_bottom[lane] = area.run_bottom;
  group.run_level[lane] = static_cast<unsigned char>(level_of(area.run_cover));
}

void CoverageMask::blend_layers_of(ColumnSums& sums, const Pixels& pixels, LayerGroup& group,
                                   LayerColor line_color, LayerColor area_color, bool area_over_line) {
  group.body_top = group.body_bottom = 0;
  if (group.top >= group.bottom) return;
  const int width = group.width;
  // The body: the rows that every column's run covers and no line crosses, a line taking
  // the end of the rows it lies nearer to.
  int body_top = 0, body_bottom = target_.height;
  for (int lane = 0; lane < width; ++lane) {
    body_top = std::max(body_top, group.run_top[lane]);
    body_bottom = std::min(body_bottom, group.run_bottom[lane]);
  }
  for (int lane = 0; lane < width && body_top < body_bottom; ++lane) {
    const int top = group.line_top[lane], bottom = group.line_bottom[lane];
    if (top >= bottom || bottom <= body_top || top >= body_bottom) continue;
    if (top + bottom < body_top + body_bottom) {
      body_top = bottom;
    } else {
      body_bottom = top;
    }
  }
  if (body_top >= body_bottom) body_top = body_bottom = group.bottom;
  // The runs' rows beyond the body as levels.
  unsigned char* const area_bytes = reinterpret_cast<unsigned char*>(sums.area_layer.data());
  uint32_t line_colors[kLayerColumns] = {}, area_colors[kLayerColumns] = {};
  uint32_t* const body_colors = group.body_colors;
  std::fill(body_colors, body_colors + kLayerColumns, 0u);
  for (int lane = 0; lane < width; ++lane) {
    line_colors[lane] = line_color.at(group.left + lane);
    area_colors[lane] = area_color.at(group.left + lane);
    const int run_top = group.run_top[lane], run_bottom = group.run_bottom[lane];
    if (run_top >= run_bottom) continue;
    const unsigned char level = group.run_level[lane];
    body_colors[lane] = SolidOver::of(area_colors[lane], level).color;
    const auto level_rows = [&](int from, int to) {
      for (int y = from; y < to; ++y) area_bytes[static_cast<std::ptrdiff_t>(y) * sizeof(uint64_t) + lane] = level;
    };
    level_rows(run_top, std::min(run_bottom, body_top));
    level_rows(std::max(run_top, body_bottom), run_bottom);
  }
  uint64_t* const under_levels = area_over_line ? sums.line_layer.data() : sums.area_layer.data();
  uint64_t* const over_levels = area_over_line ? sums.area_layer.data() : sums.line_layer.data();
  const uint32_t* const under_colors = area_over_line ? line_colors : area_colors;
  const uint32_t* const over_colors = area_over_line ? area_colors : line_colors;
  const auto sweep = [&](int from, int to) {
    if (from >= to) return;
    blend_layers(pixels.origin + static_cast<std::ptrdiff_t>(from) * pixels.stride + group.left, pixels.stride,
                 under_levels + from, over_levels + from, under_colors, over_colors, width, to - from);
  };
  sweep(group.top, body_top);
  sweep(body_bottom, group.bottom);
  if (body_top < body_bottom) {
    group.body_top = body_top;
    group.body_bottom = body_bottom;
  }
}

void CoverageMask::blend_bodies(const Pixels& pixels, const LayerGroup* groups, int count) {
  const auto blend_rows = [&](int left, int width, const uint32_t* colors, int from, int to) {
    if (from >= to) return;
    blend_block(pixels.origin + static_cast<std::ptrdiff_t>(from) * pixels.stride + left, pixels.stride, colors,
                width, to - from);
  };
  // The rows every group's body holds, when each has one, across all of them.
  int core_top = 0, core_bottom = count > 0 ? groups[0].body_bottom : 0;
  for (int g = 0; g < count; ++g) {
    core_top = std::max(core_top, groups[g].body_top);
    core_bottom = std::min(core_bottom, groups[g].body_bottom);
  }
  uint32_t colors[kBodyGroups * kLayerColumns];
  int width = 0;
  for (int g = 0; g < count; ++g) {
    std::copy(groups[g].body_colors, groups[g].body_colors + groups[g].width, colors + width);
    width += groups[g].width;
  }
  if (core_top < core_bottom) blend_rows(groups[0].left, width, colors, core_top, core_bottom);
  for (int g = 0; g < count; ++g) {
    const LayerGroup& group = groups[g];
    if (core_top < core_bottom) {
      blend_rows(group.left, group.width, group.body_colors, group.body_top, core_top);
      blend_rows(group.left, group.width, group.body_colors, core_bottom, group.body_bottom);
    } else {
      blend_rows(group.left, group.width, group.body_colors, group.body_top, group.body_bottom);
    }
  }
}

void CoverageMask::place(cairo_t* cr) const {
  cairo_identity_matrix(cr);
  cairo_surface_mark_dirty(surface_);
  cairo_surface_set_device_scale(surface_, target_.device_scale, target_.device_scale);
  const double s = target_.device_scale;
  for (int tile = 0; tile < static_cast<int>(tile_top_.size()); ++tile) {
    const int top = tile_top_[tile], bottom = tile_bottom_[tile];
    if (top >= bottom) continue;
    const int left = std::max(ink_left_, tile * kTileWidth), right = std::min(ink_right_, (tile + 1) * kTileWidth);
    cairo_rectangle(cr, target_.place_x + left / s, target_.place_y + top / s, (right - left) / s, (bottom - top) / s);
  }
  cairo_clip(cr);
}

namespace {

// Calls `f(first, end)` for each stretch of the columns from `left` to `right` that
// `shows`: a transparent colour changes no pixel, and a band's colours leave most columns
// transparent.
template <typename Shows, typename F>
void each_showing_stretch(int left, int right, Shows shows, F f) {
  while (left < right) {
    while (left < right && !shows(left)) ++left;
    int end = left;
    while (end < right && shows(end)) ++end;
    if (left < end) f(left, end);
    left = end;
  }
}

bool same_place(const RasterTarget& a, const RasterTarget& b) {
  return a.width == b.width && a.height == b.height && a.pixel_left == b.pixel_left && a.pixel_top == b.pixel_top;
}

// The solid colour of `cr`'s source as pixman takes it, premultiplied ARGB32, if it has one.
std::optional<uint32_t> solid_color(cairo_t* cr) {
  double red = 0, green = 0, blue = 0, alpha = 0;
  if (cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS) {
    return std::nullopt;
  }
  return pixman_argb32(red * alpha, green * alpha, blue * alpha, alpha);
}

}  // namespace

bool CoverageMask::covers_mask(const cairo_rectangle_t& r) const {
  const double s = target_.scale;
  return r.x * s + target_.x0 <= 0 && r.y * s + target_.y0 <= 0 && (r.x + r.width) * s + target_.x0 >= target_.width &&
         (r.y + r.height) * s + target_.y0 >= target_.height;
}

std::optional<CoverageMask::Pixels> CoverageMask::pixels_under(cairo_t* cr) const {
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return std::nullopt;
  cairo_surface_t* surface = cairo_get_group_target(cr);
  if (surface != cairo_get_target(cr) || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return std::nullopt;
  }
  const std::optional<RasterTarget> now = raster_target(cr);
  if (!now || !same_place(*now, target_)) return std::nullopt;
  if (!(target_.pixel_left >= 0 && target_.pixel_top >= 0 &&
        target_.pixel_left + target_.width <= cairo_image_surface_get_width(surface) &&
        target_.pixel_top + target_.height <= cairo_image_surface_get_height(surface))) {
    return std::nullopt;
  }
  // A clip of one rectangle that covers the mask's own: every pixel of the mask is
  // painted whole.
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  const bool covers = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1 &&
                      covers_mask(clip->rectangles[0]);
  cairo_rectangle_list_destroy(clip);
  if (!covers) return std::nullopt;
  cairo_surface_flush(surface);
  const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface) / 4;
  uint32_t* const origin = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)) +
                           static_cast<std::ptrdiff_t>(target_.pixel_top) * stride +
                           static_cast<std::ptrdiff_t>(target_.pixel_left);
  return Pixels{surface, origin, stride};
}

std::optional<CoverageMask::Straight> CoverageMask::straight_in_one_color(cairo_t* cr) const {
  const std::optional<Pixels> pixels = pixels_under(cr);
  if (!pixels) return std::nullopt;
  const std::optional<uint32_t> solid = solid_color(cr);
  if (!solid) return std::nullopt;
  return Straight{*pixels, *solid};
}

std::optional<CoverageMask::Straight> CoverageMask::straight_in(cairo_t* cr, const uint32_t* colors) const {
  if (!colors) return straight_in_one_color(cr);
  const std::optional<Pixels> pixels = pixels_under(cr);
  if (!pixels) return std::nullopt;
  return Straight{*pixels, 0, colors};
}

void CoverageMask::blend_runs(const Pixels& pixels, const uint32_t* colors, uint32_t solid) const {
  each_tile(Tiles::shared, [&](ColumnSums&, int tile) { blend_tile_runs(pixels, colors, solid, tile); });
}

void CoverageMask::blend_tile_runs(const Pixels& pixels, const uint32_t* colors, uint32_t solid, int tile) const {
  uint32_t* const origin = pixels.origin;
  const std::ptrdiff_t stride = pixels.stride;
  const auto at = [&](int column, int y) { return origin + y * stride + column; };
  // Per column of the tile, the source through the run's coverage as pixman takes it.
  uint32_t blended[kTileWidth];
  const Columns columns = columns_of(tile);
  const int left = columns.left, right = columns.right;
  for (int column = left; column < right; ++column) {
    blended[column - left] = SolidOver::of(colors ? colors[column] : solid, run_level_[column]).color;
  }
  const auto blend_down = [&](int column, int from, int to) {
    blend_column(at(column, from), stride, to - from, SolidOver::scaled(blended[column - left]));
  };
  // Rows that every column of the tile holds, but for the columns it leaves as they are;
  // then, per four columns that change any, the rows all four hold, above and below;
  // then what is left of each column.
  const int core_top = core_top_[tile], core_bottom = core_bottom_[tile];
  const bool cored = core_top < core_bottom;
  const auto shows = [&](int column) { return blended[column - left] != 0; };
  if (cored) {
    each_showing_stretch(left, right, shows, [&](int first, int end) {
      blend_block(at(first, core_top), stride, blended + (first - left), end - first, core_bottom - core_top);
    });
  }
  for (int four = left; four < right; four += 4) {
    const int four_end = std::min(right, four + 4);
    bool any = false;
    for (int column = four; column < four_end; ++column) any |= shows(column);
    if (!any) continue;
    int top = 0, bottom = target_.height;
    for (int column = four; column < four_end; ++column) {
      top = std::max(top, run_top_[column]);
      bottom = std::min(bottom, run_bottom_[column]);
    }
    const bool whole = four_end - four == 4 && top < bottom;
    if (whole && cored) {
      blend_block(at(four, top), stride, blended + (four - left), 4, core_top - top);
      blend_block(at(four, core_bottom), stride, blended + (four - left), 4, bottom - core_bottom);
    } else if (whole) {
      blend_block(at(four, top), stride, blended + (four - left), 4, bottom - top);
    } else if (cored) {
      top = core_top;
      bottom = core_bottom;
    }
    for (int column = four; column < four_end; ++column) {
      const int run_top = run_top_[column], run_bottom = run_bottom_[column];
      if (run_top >= run_bottom) continue;
      if (whole || cored) {
        blend_down(column, run_top, top);
        blend_down(column, bottom, run_bottom);
      } else {
        blend_down(column, run_top, run_bottom);
      }
    }
  }
}

void CoverageMask::blend_bytes(const Pixels& pixels, const uint32_t* colors, uint32_t solid) const {
  // The rows `place` clips the mask to.
  const bool skip_cores = !runs_in_mask_;
  const auto blend_rows = [&](int left, int right, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      uint32_t* const row = pixels.origin + y * pixels.stride + left;
      const uint8_t* const levels = data_ + static_cast<std::ptrdiff_t>(y) * stride_ + left;
      if (colors) {
        blend_row_through(row, levels, colors + left, right - left);
      } else {
        blend_row_through(row, levels, solid, right - left);
      }
    }
  };
  const auto shows = [&](int column) { return (colors ? colors[column] : solid) != 0; };
  // An area's mask holds runs, and its bytes hundreds of rows a column; a line's a few.
  each_tile(runs_ ? Tiles::shared : Tiles::on_caller, [&](ColumnSums&, int tile) {
    if (tile_top_[tile] >= tile_bottom_[tile]) return;
    const int left = std::max(ink_left_, tile * kTileWidth), right = std::min(ink_right_, (tile + 1) * kTileWidth);
    each_showing_stretch(left, right, shows, [&](int first, int end) {
      if (skip_cores && core_top_[tile] < core_bottom_[tile]) {
        blend_rows(first, end, tile_top_[tile], core_top_[tile]);
        blend_rows(first, end, core_bottom_[tile], tile_bottom_[tile]);
      } else {
        blend_rows(first, end, tile_top_[tile], tile_bottom_[tile]);
      }
    });
  });
}

void CoverageMask::write_runs() const {
  if (runs_in_mask_) return;
  runs_in_mask_ = true;
  if (!runs_) return;
  const std::ptrdiff_t stride = stride_;
  for (int column = 0; column < target_.width; ++column) {
    const unsigned char level = run_level_[column];
    for (int y = run_top_[column]; y < run_bottom_[column]; ++y) data_[y * stride + column] = level;
  }
}

void CoverageMask::paint_in_columns(cairo_t* cr, const uint32_t* colors) const {
  if (empty()) return;
  if (const std::optional<Pixels> pixels = pixels_under(cr)) {
    const std::optional<uint32_t> solid = colors ? std::nullopt : solid_color(cr);
    if (colors || solid) {
      // All of it straight into the image: no mask operation at all.
      if (runs_ && !runs_in_mask_) blend_runs(*pixels, colors, solid.value_or(0));
      blend_bytes(*pixels, colors, solid.value_or(0));
      cairo_surface_mark_dirty(pixels->surface);
      return;
    }
  }
  write_runs();
  cairo_save(cr);
  cairo_new_path(cr);
  place(cr);
  cairo_mask_surface(cr, surface_, target_.place_x, target_.place_y);
  cairo_restore(cr);
}

void CoverageMask::paint_within_path(cairo_t* cr) const {
  if (empty()) {
    cairo_new_path(cr);
    return;
  }
  write_runs();
  cairo_save(cr);
  cairo_clip(cr);
  place(cr);
  cairo_mask_surface(cr, surface_, target_.place_x, target_.place_y);
  cairo_restore(cr);
}

}  // namespace Ondrel::detail
