#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "canvas.hpp"
#include "ink.hpp"

namespace Ondrel::Testing {

/// How two pictures of the same size differ.
struct Difference {
  int pixels = 0;   // pixels that differ at all
  int largest = 0;  // largest difference of one premultiplied channel, 0..255
};

/// The difference of two ARGB32 images, which must have the same size.
inline Difference difference(const Cairo::RefPtr<Cairo::ImageSurface>& a, const Cairo::RefPtr<Cairo::ImageSurface>& b) {
  a->flush();
  b->flush();
  Difference d;
  for (int y = 0; y < a->get_height(); ++y) {
    const unsigned char* p = a->get_data() + y * a->get_stride();
    const unsigned char* q = b->get_data() + y * b->get_stride();
    for (int x = 0; x < a->get_width(); ++x) {
      int largest = 0;
      for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(p[4 * x + c] - q[4 * x + c]));
      d.pixels += largest > 0;
      d.largest = std::max(d.largest, largest);
    }
  }
  return d;
}

/// The difference of `a` and `b`, which must have the same size.
inline Difference difference(const Canvas& a, const Canvas& b) { return difference(a.surface, b.surface); }

/// Whether two pictures of the same size hold the same pixels.
inline bool same_pixels(const Canvas& a, const Canvas& b) { return difference(a, b).pixels == 0; }

inline bool same_pixel(const Canvas::Pixel& p, const Canvas::Pixel& q) {
  return p.red == q.red && p.green == q.green && p.blue == q.blue && p.alpha == q.alpha;
}

/// The smallest rectangle holding every pixel in which `a` and `b` (of one size) differ, if any.
inline std::optional<InkBox> differing_box(const Canvas& a, const Canvas& b) {
  return box_where(0, 0, a.surface->get_width() - 1, a.surface->get_height() - 1,
                   [&](int x, int y) { return !same_pixel(a.at(x, y), b.at(x, y)); });
}

}  // namespace Ondrel::Testing
