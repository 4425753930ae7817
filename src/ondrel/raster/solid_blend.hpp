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

  /// The premultiplied 8-bit components `blue`, `green`, `red`, `alpha` (pixman's
  /// channels, see pixman_rounding.hpp; none above `alpha`) through coverage `level` (0..255).
  static SolidOver of(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha, uint32_t level);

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

/// Blends `count` pixels from `pixels` down, `stride` pixels apart, each through the
/// blend of its own coverage level: the levels lie from `levels` down, `level_stride`
/// bytes apart, and `blends` holds the blend of each level (0..255).
void blend_column_levels(uint32_t* pixels, std::ptrdiff_t stride, const unsigned char* levels,
                         std::ptrdiff_t level_stride, int count, const SolidOver* blends);

/// `blend_row` and `blend_column` in plain C++: what they run on CPUs without SSE2, and
/// the bytes the vector kernels must give.
///@{
void blend_row_portable(uint32_t* pixels, int count, SolidOver blend);
void blend_column_portable(uint32_t* pixels, std::ptrdiff_t stride, int count, SolidOver blend);
///@}

}  // namespace Ondrel::detail
