#pragma once

#include <cstddef>
#include <cstdint>

namespace Ondrel::detail {

// Blends in 256-bit AVX2 lanes, for the CPUs that have them: compiled for AVX2 whatever
// the build targets, and chosen at run time. Same arithmetic as the SSE2 and portable
// kernels, so the same bytes.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ONDREL_WIDE_BLENDS 1

/// Whether this CPU (and its operating system) runs AVX2 code.
bool wide_blends_available();

/// `blend_block` eight pixels at a time; only where `wide_blends_available()`.
void blend_block_wide(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* colors, int width, int rows);
/// `blend_layers` over eight columns, eight pixels at a time; only where
/// `wide_blends_available()`.
void blend_layers_wide(uint32_t* pixels, std::ptrdiff_t stride, uint64_t* under_levels, uint64_t* over_levels,
                       const uint32_t* under_colors, const uint32_t* over_colors, int rows);
#endif

}  // namespace Ondrel::detail
