#pragma once

#include <algorithm>
#include <cstring>
#include <optional>

#include "canvas.hpp"
#include "ink.hpp"

namespace Ondrel::Testing {

inline bool same_pixel(const Canvas::Pixel& p, const Canvas::Pixel& q) {
  return p.red == q.red && p.green == q.green && p.blue == q.blue && p.alpha == q.alpha;
}

/// Whether two canvases of one size hold the same bytes.
inline bool same_pixels(const Canvas& a, const Canvas& b) {
  a.surface->flush();
  b.surface->flush();
  const int stride = a.surface->get_stride();
  return stride == b.surface->get_stride() && a.surface->get_height() == b.surface->get_height() &&
         std::memcmp(a.surface->get_data(), b.surface->get_data(),
                     static_cast<std::size_t>(stride) * a.surface->get_height()) == 0;
}

/// The smallest rectangle holding every pixel in which `a` and `b` (of one size) differ, if any.
inline std::optional<InkBox> differing_box(const Canvas& a, const Canvas& b) {
  std::optional<InkBox> box;
  for (int y = 0; y < a.surface->get_height(); ++y) {
    for (int x = 0; x < a.surface->get_width(); ++x) {
      if (same_pixel(a.at(x, y), b.at(x, y))) continue;
      if (!box) box = InkBox{x, y, x, y};
      box->x0 = std::min(box->x0, x);
      box->y0 = std::min(box->y0, y);
      box->x1 = std::max(box->x1, x);
      box->y1 = std::max(box->y1, y);
    }
  }
  return box;
}

}  // namespace Ondrel::Testing
