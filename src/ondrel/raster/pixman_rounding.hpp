#pragma once

#include <algorithm>
#include <cstdint>

namespace Ondrel::detail {

/// A premultiplied component in 8 bits as Cairo hands a colour to pixman: through 16 bits.
inline uint32_t pixman_channel(double premultiplied) {
  return static_cast<uint32_t>(std::clamp(premultiplied, 0.0, 1.0) * 65535 + 0.5) >> 8;
}

/// A premultiplied colour packed into ARGB32 as pixman takes it for a solid source.
inline uint32_t pixman_argb32(double red, double green, double blue, double alpha) {
  return pixman_channel(alpha) << 24 | pixman_channel(red) << 16 | pixman_channel(green) << 8 | pixman_channel(blue);
}

/// pixman's product of two 8-bit components, rounded.
inline uint32_t pixman_times(uint32_t x, uint32_t a) {
  const uint32_t t = x * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

}  // namespace Ondrel::detail
