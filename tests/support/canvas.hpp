/*
 * Draws through a Cairo context onto an in-memory image and reads single pixels back by surface
 * position, regardless of the context's scale.
 */
#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstdint>
#include <cstring>

namespace Ondrel::Testing {

/// An ARGB32 image surface with a context on it, and pixel read-back.
struct Canvas {
  struct Pixel {
    // Un-premultiplied components in 0..255.
    int red, green, blue, alpha;
  };

  Canvas(int width, int height)
      : surface(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height)), ctx(Cairo::Context::create(surface)) {}

  Pixel at(int x, int y) const {
    surface->flush();
    const unsigned char* row = surface->get_data() + y * surface->get_stride();
    uint32_t argb = 0;
    std::memcpy(&argb, row + 4 * x, sizeof argb);
    const int a = static_cast<int>(argb >> 24);
    // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128.
    auto unpremultiply = [a](uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
    return {unpremultiply((argb >> 16) & 0xff), unpremultiply((argb >> 8) & 0xff), unpremultiply(argb & 0xff), a};
  }

  // Must stay declared before `ctx`, which is initialised from it.
  Cairo::RefPtr<Cairo::ImageSurface> surface;
  Cairo::RefPtr<Cairo::Context> ctx;
};

}  // namespace Ondrel::Testing
