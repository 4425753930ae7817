#pragma once

#include <cairomm/surface.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Ondrel::Testing {

/// Pixels of two ARGB32 images of one size whose channels differ by more than
/// `tolerance`; every pixel when the sizes differ.
inline int differing_pixels(const Cairo::RefPtr<Cairo::ImageSurface>& a, const Cairo::RefPtr<Cairo::ImageSurface>& b,
                            int tolerance) {
  const int width = a->get_width(), height = a->get_height();
  if (width != b->get_width() || height != b->get_height()) return std::max(width * height, 1);
  a->flush();
  b->flush();
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t pa = 0, pb = 0;
      std::memcpy(&pa, a->get_data() + y * a->get_stride() + 4 * x, 4);
      std::memcpy(&pb, b->get_data() + y * b->get_stride() + 4 * x, 4);
      int largest = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        largest = std::max(largest, std::abs(static_cast<int>((pa >> shift) & 0xff) - static_cast<int>((pb >> shift) & 0xff)));
      }
      differing += largest > tolerance ? 1 : 0;
    }
  }
  return differing;
}

}  // namespace Ondrel::Testing
