#include <gtest/gtest.h>

#include <glib.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "ink.hpp"
#include "pixel_difference.hpp"
#include "placed_values.hpp"
#include <ondrel.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

constexpr int kXMax = 380;

// A noisy wave two values per pixel, from `oldest_x` up to a quarter pixel left of the
// right edge of `slow_layout(kXMax)`, off the whole and half pixels where a bar's test
// against the left edge would depend on how far the clock moved the values.
// Both histories are stamped from one reading of the clock, so that they hold the same
// values at the same times (the fast path's strips follow time).
Glib::RefPtr<Values> wave_from(double oldest_x, double now) {
  const int count = static_cast<int>((kXMax - oldest_x) * 2) + 1;
  auto values = Values::create(count);
  for (int i = 0; i < count; ++i) {
    const double x = kXMax - 0.25 - (count - 1 - i) / 2.0;
    const double noise = std::fmod(std::abs(std::sin(x * 12.9898) * 43758.5453), 1.0);
    values->add({now - (kXMax - x) * 1024 * 1000, 50 + 30 * std::sin(x / 40) + 12 * noise});
  }
  return values;
}

struct Kind {
  const char* name;
  std::function<Glib::RefPtr<SerieRenderer>(const Glib::RefPtr<Values>&)> make;
};

Glib::RefPtr<SerieRenderer> banded(const Glib::RefPtr<SmoothLine>& renderer) {
  renderer->set_region(Region::between(45, 70)->with_line_color(rgba(1, 0, 0, 1))->with_area_color(rgba(1, 0, 0, 0.4)));
  return renderer;
}

const std::vector<Kind> kinds = {
    {"line", [](const auto& v) { return Line::create(v); }},
    {"line area", [](const auto& v) { return LineArea::create(v); }},
    {"smooth line with a band", [](const auto& v) { return banded(SmoothLine::create(v)); }},
    {"smooth line area with a band", [](const auto& v) { return banded(SmoothLineArea::create(v)); }},
    {"bar", [](const auto& v) { return Bar::create(v); }},
};

// The serie drawn as the chart draws it at the moment `now`: clipped to the drawing area.
void draw(const Glib::RefPtr<SerieRenderer>& renderer, Canvas& canvas, double now) {
  auto config = slow_layout(kXMax);
  config->view.end = now;
  renderer->get_line()->set_width(2);
  renderer->set_main_color(rgba(0, 0, 0.6, 1));
  canvas.ctx->rectangle(20, 20, kXMax - 20, 260);
  canvas.ctx->clip();
  renderer->draw(canvas.ctx, config);
}

}  // namespace

TEST(ScrolledHistory, EveryRendererDrawsTheSamePictureFromAFewOldValuesAsFromManyThousands) {
  for (const Kind& kind : kinds) {
    Canvas long_history(400, 300);
    Canvas short_history(400, 300);
    const double now = static_cast<double>(g_get_real_time() / 1000);
    const auto renderer = kind.make(wave_from(-20'000, now));
    // Both drawn at that moment too: a clock moving on between them (as under the
    // sanitizers) would move the values across the fast path's strips.
    draw(renderer, long_history, now);
    draw(kind.make(wave_from(-100, now)), short_history, now);
    int inked_pixels = 0;
    for (int y = 20; y < 280; ++y) {
      inked_pixels += static_cast<int>(inked_columns(long_history, y, 20, kXMax - 1).size());
    }
    EXPECT_GT(inked_pixels, 2000) << kind.name << ": the view is drawn";
    const Difference d = difference(long_history, short_history);
    // Cairo antialiases a row from every edge in it, hidden ones included.
    EXPECT_LE(d.largest, 8) << kind.name;
    EXPECT_LE(d.pixels, 20) << kind.name;
    // The frame projected the values from just left of the view on, and says so.
    const BoundingBox box = renderer->get_bounding_box();
    EXPECT_GT(box.x, 0) << kind.name;
    EXPECT_LT(box.x, 20) << kind.name;
    EXPECT_NEAR(box.x + box.width, kXMax - 0.25, 1e-3) << kind.name;
  }
}
