/*
 * Checks how the chart background paints, what it leaves behind in the Cairo context and which
 * property signals it sends. The drawing tests take the size from a Config made to match the
 * canvas, then compare pixels and the bounding box that draw() records. The last test draws
 * nothing and follows the two colour properties, which share one stored colour but notify by
 * different rules.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas.hpp"
#include <ondrel/chart/background.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;

namespace {

// Flushing brings pending drawing into the memory read below. Rows are compared one at a time
// because a stride may be wider than the 4 bytes a pixel of a row. The size is taken from `a`, so
// `b` must be at least as large.
bool same_pixels(const Canvas& a, const Canvas& b) {
  a.surface->flush();
  b.surface->flush();
  const int rows = a.surface->get_height();
  const std::size_t bytes = static_cast<std::size_t>(4 * a.surface->get_width());
  for (int y = 0; y < rows; ++y) {
    if (std::memcmp(a.surface->get_data() + y * a.surface->get_stride(),
                    b.surface->get_data() + y * b.surface->get_stride(), bytes) != 0) {
      return false;
    }
  }
  return true;
}

std::shared_ptr<Config> sized(int width, int height) {
  auto config = Config::create();
  config->set_width(width);
  config->set_height(height);
  return config;
}

}  // namespace

TEST(Background, FillsTheWholeWidgetAndKeepsItsColourAsSource) {
  Canvas drawn(400, 300), expected(400, 300);
  auto background = Background::create();
  background->draw(drawn.ctx, sized(400, 300));

  expected.ctx->set_source_rgba(0.1, 0.1, 0.1, 1.0);
  expected.ctx->paint();
  EXPECT_TRUE(same_pixels(drawn, expected));

  const BoundingBox box = background->get_bounding_box();
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.width, 400);
  EXPECT_EQ(box.height, 300);
  double r, g, b, a;
  // The cast gives an empty pointer unless the source is a solid colour. Reading the pattern
  // checks the components as doubles, finer than the 8 bits a pixel keeps.
  Cairo::RefPtr<Cairo::SolidPattern>::cast_dynamic(drawn.ctx->get_source())->get_rgba(r, g, b, a);
  EXPECT_DOUBLE_EQ(r, 0.1);
  EXPECT_DOUBLE_EQ(b, 0.1);
  EXPECT_DOUBLE_EQ(a, 1.0);
}

TEST(Background, HiddenOrTransparentLeavesThePixelsBelow) {
  for (const bool visible : {false, true}) {
    Canvas canvas(20, 10);
    canvas.ctx->set_source_rgba(0, 1, 0, 1);
    canvas.ctx->paint();
    auto background = Background::create();
    background->set_visible(visible);
    // Transparent in both rounds, so the pixels stay green either way; only the bounding box tells
    // a hidden background from one drawn with alpha 0.
    background->set_color(rgba(1, 0, 0, 0));
    background->draw(canvas.ctx, sized(20, 10));

    const Canvas::Pixel pixel = canvas.at(10, 5);
    EXPECT_EQ(pixel.green, 255) << "visible " << visible;
    EXPECT_EQ(pixel.red, 0) << "visible " << visible;
    EXPECT_EQ(background->get_bounding_box().width, visible ? 20 : 0) << "a hidden background keeps its old box";
  }
}

TEST(Background, ColorAlwaysNotifiesAndMainColorOnlyOnChange) {
  auto background = Background::create();
  std::vector<std::string> notified;
  // Both handlers append to one list, so the comparisons check the order of the signals too.
  background->property_color().signal_changed().connect([&] { notified.push_back("color"); });
  background->property_main_color().signal_changed().connect([&] { notified.push_back("main-color"); });

  // This is the default colour, so nothing changes and "color" is still sent.
  background->set_color(rgba(0.1, 0.1, 0.1, 1.0));
  EXPECT_EQ(notified, (std::vector<std::string>{"color"}));

  notified.clear();
  background->set_color(rgba(0.2, 0.1, 0.1, 1.0));
  EXPECT_EQ(notified, (std::vector<std::string>{"main-color", "color"}));
  EXPECT_TRUE(same_color(background->get_main_color(), rgba(0.2, 0.1, 0.1, 1.0)));

  notified.clear();
  background->set_main_color(rgba(0.2, 0.1, 0.1, 1.0));
  background->set_visible(true);
  EXPECT_TRUE(notified.empty());
  // Only "main-color" is sent although get_color() changes as well: a listener on "color" does not
  // hear of this change.
  background->set_main_color(rgba(0.2, 0.1, 0.1, 0.5));
  EXPECT_EQ(notified, (std::vector<std::string>{"main-color"}));
  EXPECT_TRUE(same_color(background->get_color(), rgba(0.2, 0.1, 0.1, 0.5))) << "one stored colour";
}
