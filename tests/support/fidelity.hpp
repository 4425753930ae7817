#pragma once

#include <glib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "canvas.hpp"
#include <ondrel/layout/config.hpp>
#include <ondrel/raster/exact_paths.hpp>
#include <ondrel/values/values.hpp>

namespace Ondrel::Testing {

/// How far a picture painted through coverage masks lies from the same picture painted
/// through Cairo paths, over the pixels either of them inked.
struct Fidelity {
  int inked = 0;     ///< pixels inked by either
  int over_64 = 0;   ///< of them, those differing by more than 64 levels in some channel
  int over_128 = 0;  ///< by more than 128
  double fast_ink = 0;   ///< sum of the alpha channel, fast picture
  double exact_ink = 0;  ///< the same, exact picture

  double share_over_64() const { return inked ? static_cast<double>(over_64) / inked : 0; }
  double share_over_128() const { return inked ? static_cast<double>(over_128) / inked : 0; }
  double ink_ratio() const { return exact_ink > 0 ? fast_ink / exact_ink : (fast_ink > 0 ? HUGE_VAL : 1); }

  std::string describe() const {
    char text[160];
    std::snprintf(text, sizeof text, "%d inked, %.2f%% > 64, %.2f%% > 128, ink %.2f%%", inked, 100 * share_over_64(),
                  100 * share_over_128(), 100 * (ink_ratio() - 1));
    return text;
  }
};

/// Compares two canvases of the same size channel by channel (premultiplied bytes).
inline Fidelity compare(const Canvas& fast, const Canvas& exact) {
  fast.surface->flush();
  exact.surface->flush();
  Fidelity f;
  const int width = fast.surface->get_width(), height = fast.surface->get_height();
  for (int y = 0; y < height; ++y) {
    const unsigned char* a = fast.surface->get_data() + y * fast.surface->get_stride();
    const unsigned char* b = exact.surface->get_data() + y * exact.surface->get_stride();
    for (int x = 0; x < width; ++x) {
      int largest = 0;
      for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(a[4 * x + c] - b[4 * x + c]));
      f.fast_ink += a[4 * x + 3];
      f.exact_ink += b[4 * x + 3];
      if (a[4 * x + 3] == 0 && b[4 * x + 3] == 0) continue;
      ++f.inked;
      if (largest > 64) ++f.over_64;
      if (largest > 128) ++f.over_128;
    }
  }
  return f;
}

/// Time per quarter pixel under `slow_layout`'s time axis (1 pixel per 1024 s): the
/// period of the raster's strips.
constexpr double kStripPeriodMs = 1024.0 * 1000 / 4;

/// The newest timestamp of a buffer whose strips and pixels `draw_both_ways` pins: a
/// strip edge a few strips in the past.
inline double pinned_newest_timestamp() {
  const double now = static_cast<double>(g_get_real_time() / 1000);
  return (std::floor(now / kStripPeriodMs) - 4) * kStripPeriodMs;
}

/// Draws the same frame through masks and through paths on two transparent canvases
/// under `slow_layout`'s time axis, shifted so that the timestamp `newest` lies `phase`
/// (0 <= phase < 1) right of the pixel edge one pixel left of the area's right edge
/// whenever it is drawn: the picture does not depend on the clock. `draw(ctx)` paints.
inline void draw_both_ways(Canvas& fast, Canvas& exact, double newest, double phase,
                           const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& draw) {
  for (Canvas* canvas : {&fast, &exact}) {
    const double now = static_cast<double>(g_get_real_time() / 1000);
    const double drift = (now - newest) / (1024.0 * 1000);  // how far left of x.max `newest` lies
    canvas->ctx->save();
    canvas->ctx->translate(drift + phase - 1, 0);
    const detail::ExactPathsRequest paths(canvas->ctx->cobj(), canvas == &exact);
    draw(canvas->ctx);
    canvas->ctx->restore();
  }
}

}  // namespace Ondrel::Testing
