#pragma once

#include <algorithm>
#include <cstdlib>

#include "canvas.hpp"

namespace Ondrel::Testing {

/// How two pictures of the same size differ.
struct Difference {
  int pixels = 0;   // pixels that differ at all
  int largest = 0;  // largest difference of one premultiplied channel, 0..255
};

/// The difference of `a` and `b`, which must have the same size.
inline Difference difference(const Canvas& a, const Canvas& b) {
  a.surface->flush();
  b.surface->flush();
  Difference d;
  for (int y = 0; y < a.surface->get_height(); ++y) {
    const unsigned char* p = a.surface->get_data() + y * a.surface->get_stride();
    const unsigned char* q = b.surface->get_data() + y * b.surface->get_stride();
    for (int x = 0; x < a.surface->get_width(); ++x) {
      int largest = 0;
      for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(p[4 * x + c] - q[4 * x + c]));
      d.pixels += largest > 0;
      d.largest = std::max(d.largest, largest);
    }
  }
  return d;
}

}  // namespace Ondrel::Testing
