#pragma once

#include <cstddef>
#include <cstdint>

namespace Ondrel::detail {

/// A solid colour at one coverage level, as pixman paints it OVER premultiplied ARGB32
/// pixels through an A8 mask holding that level: the colour scaled by the level, and what
/// is left of each pixel below it.
struct SolidOver {
  uint32_t color = 0;         ///< premultiplied ARGB32, already scaled by the level
  uint32_t transparency = 255;  ///< 255 less `color`'s alpha

  /// The premultiplied ARGB32 colour `argb` (pixman's channels, see pixman_rounding.hpp;
  /// none above its alpha) through coverage `level` (0..255).
  static SolidOver of(uint32_t argb, uint32_t level);
  /// A premultiplied ARGB32 colour already through its coverage, as `of` gives `color`.
  static SolidOver scaled(uint32_t color) { return {color, 255 - (color >> 24)}; }

  /// Whether blending it leaves every pixel as it is.
  bool clear() const { return color == 0 && transparency == 255; }
  bool operator==(const SolidOver& other) const {
    return color == other.color && transparency == other.transparency;
  }
};

/// Blends `blend` over the `count` pixels from `pixels` on, along a row.
void blend_row(uint32_t* pixels, int count, SolidOver blend);
/// Blends `blend` over `count` pixels from `pixels` down, `stride` pixels apart.
void blend_column(uint32_t* pixels, std::ptrdiff_t stride, int count, SolidOver blend);

/// Blends over `rows` rows of `width` pixels from `pixels` on, `stride` pixels apart, a
/// colour per column, `colors[x]`: `SolidOver::color`s, already through their coverage.
void blend_block(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* colors, int width, int rows);
/// Blends over the `count` pixels from `pixels` on, along a row, each pixel's colour in
/// `colors` (premultiplied ARGB32, no component above its alpha) through its coverage in
/// `levels`, as pixman paints a source through an A8 mask.
void blend_row_through(uint32_t* pixels, const uint8_t* levels, const uint32_t* colors, int count);
/// As above, every pixel in the one colour `color`.
void blend_row_through(uint32_t* pixels, const uint8_t* levels, uint32_t color, int count);
/// As above, for the `count` pixels from `pixels` down, `stride` pixels apart.
void blend_column_through(uint32_t* pixels, std::ptrdiff_t stride, const uint8_t* levels, uint32_t color, int count);

/// The kernels above in plain C++: what they run on CPUs without SSE2, and the bytes the
/// vector kernels must give.
///@{
void blend_row_portable(uint32_t* pixels, int count, SolidOver blend);
void blend_block_portable(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* colors, int width, int rows);
void blend_column_portable(uint32_t* pixels, std::ptrdiff_t stride, int count, SolidOver blend);
void blend_row_through_portable(uint32_t* pixels, const uint8_t* levels, const uint32_t* colors, int count);
void blend_row_through_portable(uint32_t* pixels, const uint8_t* levels, uint32_t color, int count);
void blend_column_through_portable(uint32_t* pixels, std::ptrdiff_t stride, const uint8_t* levels, uint32_t color,
                                   int count);
///@}

}  // namespace Ondrel::detail
