/*
 * Compares StraightLines, which blends a vertical or horizontal line straight into an image, with
 * Cairo's own stroke of the same line. Each case runs in both directions on two equal noisy
 * images: one tries the blend and falls back to the stroke when refused, the other is stroked in
 * any case. The case passes when the blend was taken or refused as listed and both images hold the
 * same bytes.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <ondrel/chart/straight_lines.hpp>

using Ondrel::detail::StraightLines;

namespace {

constexpr int kWidth = 300, kHeight = 300;

// Opaque and translucent pixels mixed: both take part in a blend.
cairo_surface_t* noisy_image() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint32_t state = 12345;
  // The state wraps at 32 bits, and the top 8 of them are returned, 0 to 255.
  const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 24; };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t a = next() < 128 ? 255 : next();
      // Cairo's ARGB32 is premultiplied, so no channel may exceed alpha: the remainder by a + 1
      // keeps each within 0 to a.
      const uint32_t pixel = a << 24 | next() % (a + 1) << 16 | next() % (a + 1) << 8 | next() % (a + 1);
      std::memcpy(data + y * stride + 4 * x, &pixel, sizeof pixel);
    }
  }
  // Cairo has to be told that the pixels were written behind its back.
  cairo_surface_mark_dirty(surface);
  return surface;
}

bool same_pixels(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                     static_cast<std::size_t>(cairo_image_surface_get_stride(a)) * kHeight) == 0;
}

// A rectangle given across and along a line, `vertical` or not.
void rectangle(cairo_t* cr, bool vertical, double across, double along, double across_size, double along_size) {
  if (vertical) {
    cairo_rectangle(cr, across, along, across_size, along_size);
  } else {
    cairo_rectangle(cr, along, across, along_size, across_size);
  }
}

}  // namespace

TEST(StraightLines, BlendWhatTheStrokeOfEachLinePaintsOrLeaveItToCairo) {
  struct Case {
    std::string name;
    double red, green, blue, alpha;
    double width;
    double x, y0, y1;  // across, then along the line
    std::function<void(cairo_t*, bool)> style;  // what else the context holds, for a vertical line or not
    bool blended;
  };
  const auto plain = [](cairo_t*, bool) {};
  const auto clipped_to = [](double across, double along, double across_size, double along_size) {
    // Captured by value, because the returned function runs long after these parameters are gone.
    return [=](cairo_t* cr, bool vertical) {
      rectangle(cr, vertical, across, along, across_size, along_size);
      cairo_clip(cr);
    };
  };
  // Cairo's fixed-point coordinates have 8 fractional bits, so multiples of this step reach the
  // rasteriser unrounded, while a third of a step does not.
  const double step = 1.0 / 256;
  // The blend wants a line that stays within one pixel across: at 10.5 with width 0.5 it spans
  // 10.25 to 10.75, inside pixel 10, but at 10 it spans 9.75 to 10.25 and touches two. A line
  // clipped away entirely still counts as blended, though it paints nothing.
  const std::vector<Case> cases = {
      {"a grid line", 0.5, 0.5, 0.5, 0.2, 0.5, 10.5, 270.5, 10.5, plain, true},
      {"a whole pixel wide", 0.9, 0.2, 0.4, 0.37, 1, 10.5, 270.5, 10.5, plain, true},
      {"wide, off centre", 0.1, 0.7, 0.3, 0.8, 0.8, 10.5 + 20 * step, 10.5, 290.5, plain, true},
      {"thin, off centre", 0.3, 0.6, 0.9, 0.55, 0.13, 10.5 - 90 * step, 3.5, 280.5, plain, true},
      {"ends within pixels", 0.5, 0.5, 0.5, 0.6, 0.5, 7.5, 250 + 77 * step, 5 + 200 * step, plain, true},
      {"within one row", 0.2, 0.9, 0.5, 0.4, 0.7, 7.5, 5 + 60 * step, 5 + 190 * step, plain, true},
      {"beyond the image", 0.5, 0.5, 0.5, 0.2, 0.5, 7.5, -40.5, 400.5, plain, true},
      {"moved by whole pixels", 0.5, 0.5, 0.5, 0.3, 0.5, 7.5, 250.5, 10.5,
       [](cairo_t* cr, bool) { cairo_translate(cr, 3, -2); }, true},
      {"on an image moved by whole pixels", 0.5, 0.5, 0.5, 0.3, 0.5, 7.5, 250.5, 10.5,
       [](cairo_t* cr, bool) { cairo_surface_set_device_offset(cairo_get_target(cr), -2, 5); }, true},
      {"clipped across", 0.5, 0.5, 0.5, 0.5, 0.5, 7.5, 250.5, 10.5, clipped_to(0, 100, kWidth, 40), true},
      {"clipped away", 0.5, 0.5, 0.5, 0.5, 0.5, 7.5, 250.5, 10.5, clipped_to(9, 0, 10, kHeight), true},
      {"across two columns", 0.5, 0.5, 0.5, 0.2, 0.5, 10, 270.5, 10.5, plain, false},
      {"too thin", 0.5, 0.5, 0.5, 0.2, 0.05, 10.5, 270.5, 10.5, plain, false},
      {"off the grid of 1/256", 0.5, 0.5, 0.5, 0.2, 0.5, 10.5 + step / 3, 270.5, 10.5, plain, false},
      {"opaque", 0.5, 0.5, 0.5, 1, 0.5, 10.5, 270.5, 10.5, plain, false},
      {"moved by part of a pixel", 0.5, 0.5, 0.5, 0.2, 0.5, 10.5, 270.5, 10.5,
       [](cairo_t* cr, bool) { cairo_translate(cr, 0.5, 0); }, false},
      {"scaled", 0.5, 0.5, 0.5, 0.2, 0.5, 5.25, 135.25, 5.25, [](cairo_t* cr, bool) { cairo_scale(cr, 2, 2); }, false},
      {"clipped within pixels", 0.5, 0.5, 0.5, 0.2, 0.5, 10.5, 270.5, 10.5, clipped_to(0, 100.5, kWidth, 40), false},
      {"clipped to two rectangles", 0.5, 0.5, 0.5, 0.2, 0.5, 10.5, 270.5, 10.5,
       [](cairo_t* cr, bool vertical) {
         // Both rectangles go into one path before the single clip, which gives their union;
         // clipping after each would give their intersection.
         cairo_rectangle(cr, 0, 20, kWidth, 40);
         rectangle(cr, vertical, 0, 100, kWidth, 40);
         cairo_clip(cr);
       },
       false},
      {"round caps", 0.5, 0.5, 0.5, 0.2, 0.5, 10.5, 270.5, 10.5,
       [](cairo_t* cr, bool) { cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); }, false},
      {"dashed", 0.5, 0.5, 0.5, 0.2, 0.5, 10.5, 270.5, 10.5,
       [](cairo_t* cr, bool) {
         const double dashes[] = {4, 2};
         cairo_set_dash(cr, dashes, 2, 0);
       },
       false},
      {"another operator", 0.5, 0.5, 0.5, 0.2, 0.5, 10.5, 270.5, 10.5,
       [](cairo_t* cr, bool) { cairo_set_operator(cr, CAIRO_OPERATOR_ADD); }, false},
  };
  for (const bool vertical : {true, false}) for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (vertical ? ", vertical" : ", horizontal"));
    cairo_surface_t* blended = noisy_image();
    cairo_surface_t* stroked = noisy_image();
    bool straight = false;
    for (cairo_surface_t* surface : {blended, stroked}) {
      cairo_t* cr = cairo_create(surface);
      c.style(cr, vertical);
      cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
      cairo_set_line_width(cr, c.width);
      // The context is the only thing passed here, so style, colour and line width must be set on
      // it beforehand. The second image gets no StraightLines and so is stroked.
      const std::optional<StraightLines> lines = surface == blended ? StraightLines::of(cr) : std::nullopt;
      // A blend that returns false must have left the image untouched, since the stroke below then
      // paints the whole line over it.
      if (lines && (vertical ? lines->blend_vertical(c.x, c.y0, c.y1) : lines->blend_horizontal(c.x, c.y0, c.y1))) {
        straight = true;
      } else if (vertical) {
        cairo_move_to(cr, c.x, c.y0);
        cairo_line_to(cr, c.x, c.y1);
        cairo_stroke(cr);
      } else {
        // The case gives its position across the line first, so the coordinates swap places for a
        // horizontal line.
        cairo_move_to(cr, c.y0, c.x);
        cairo_line_to(cr, c.y1, c.x);
        cairo_stroke(cr);
      }
      cairo_destroy(cr);
    }
    // Needed beside the pixel check: a blend that was wrongly refused would fall back to the
    // stroke and still match.
    EXPECT_EQ(straight, c.blended);
    EXPECT_TRUE(same_pixels(blended, stroked));
    cairo_surface_destroy(blended);
    cairo_surface_destroy(stroked);
  }
}
