#pragma once

#include <algorithm>
#include <cstdint>

namespace Ondrel::detail {

/// A premultiplied component in 8 bits as Cairo hands a colour to pixman: through 16 bits.
inline uint32_t pixman_channel(double premultiplied) {
  return static_cast<uint32_t>(std::clamp(premultiplied, 0.0, 1.0) * 65535 + 0.5) >> 8;
}

/// pixman's product of two 8-bit components, rounded.
inline uint32_t pixman_times(uint32_t x, uint32_t a) {
  const uint32_t t = x * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

}  // namespace Ondrel::detail
