/*
 * Draws a StaticGrid onto an in-memory canvas and checks the result from two sides: the "Display"
 * messages the draw logs and the pixels it leaves. Each test builds a config for a known drawing
 * area, starts a LogCapture before the draw so that its messages are caught, then draws once per
 * canvas. The log gives exact text positions, while the ink shows that something was painted
 * there. Category positions follow from whole-pixel spacing, so the expected numbers can be worked
 * out by hand.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "ink.hpp"
#include <ondrel/layout/config.hpp>
#include "log_capture.hpp"
#include <ondrel/static/static_grid.hpp>

using namespace Ondrel;
using Ondrel::Static::StaticGrid;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::ink_box;
using Ondrel::Testing::inked;
using Ondrel::Testing::inked_columns;
using Ondrel::Testing::LogCapture;

namespace {

constexpr int kHeight = 300;

using Names = std::vector<Glib::ustring>;

// A drawing area from x_min to x_max, y 10..270, on a canvas wide enough for the names.
std::shared_ptr<Config> make_config(const Canvas& canvas, int x_min, int x_max, const Names* names) {
  auto config = Config::create();
  const int width = canvas.surface->get_width();
  // After the mode come top, right, bottom and left. With a 500 pixel canvas and x 40..440 the
  // right padding is 60; bottom 30 leaves the area ending at y 270.
  config->padding = {AutoPadding::NONE, 10, width - x_max, 30, x_min};
  config->set_width(width);
  config->set_height(kHeight);
  if (names) config->categories = std::make_shared<Names>(*names);
  config->configure(canvas.ctx, {});
  return config;
}

struct Shown {
  std::string name;
  double x, y;
};

// The "Display <name> at <x>,<y>" lines, in order.
std::vector<Shown> shown(const LogCapture& log) {
  std::vector<Shown> out;
  for (const std::string& message : log.messages(G_LOG_LEVEL_MESSAGE)) {
    const size_t start = message.find("Display ");
    // The search for " at " runs from the end, so a name that itself contains " at " stays whole.
    // The 8 is the length of "Display ", and the 4 used below is that of " at ".
    const size_t at = message.rfind(" at ");
    if (start == std::string::npos || at == std::string::npos) continue;
    Shown s{message.substr(start + 8, at - start - 8), 0, 0};
    // A line whose position does not parse as two numbers is dropped, so it shows up as a wrong
    // count in the callers.
    if (std::sscanf(message.c_str() + at + 4, "%lf,%lf", &s.x, &s.y) == 2) out.push_back(s);
  }
  return out;
}

// Measures with the font of the x axis labels, which it first sets on the canvas context. Half of
// this width added to a logged x gives the centre of the name.
double text_width(const Canvas& canvas, const Config& config, const std::string& text) {
  config.x_axis->labels->get_font()->configure(canvas.ctx);
  Cairo::TextExtents extents{};
  canvas.ctx->get_text_extents(text, extents);
  return extents.width;
}

}  // namespace

TEST(StaticGrid, NamesAreCentredOnTheirCategoryPositions) {
  struct Case {
    Names names;
    int x_min, x_max;
    std::vector<double> centres;
  };
  // The step is the area width divided by the number of gaps, in whole pixels: 400 / 2 = 200 gives
  // 40.5, 240.5 and 440.5. The half pixel is part of each expected centre.
  const Case cases[] = {
      {{"Mon", "Tue", "Wed"}, 40, 440, {40.5, 240.5, 440.5}},
      // 301 pixels over three gaps: 100 each, the last name one pixel short of the edge.
      {{"Q1", "Q2", "Q3", "Q4"}, 40, 341, {40.5, 140.5, 240.5, 340.5}},
      // A single name has no spacing to divide: it sits on the left edge.
      {{"Only"}, 40, 440, {40.5}},
  };
  for (const Case& c : cases) {
    Canvas canvas(500, kHeight);
    auto config = make_config(canvas, c.x_min, c.x_max, &c.names);
    LogCapture log;
    StaticGrid::create()->draw(canvas.ctx, config);

    const std::vector<Shown> lines = shown(log);
    // Must stop the test on a mismatch, since the loop indexes the names by log line.
    ASSERT_EQ(lines.size(), c.names.size());
    // Names hang below the area: its bottom edge at 270.5, plus the label height, plus a gap of 5.
    const double baseline = 270.5 + config->x_axis->labels->get_extents().height + 5;
    for (size_t i = 0; i < lines.size(); ++i) {
      const double width = text_width(canvas, *config, c.names[i]);
      EXPECT_EQ(lines[i].name, c.names[i].raw());
      EXPECT_NEAR(lines[i].x + width / 2, c.centres[i], 1e-6) << c.names[i];
      EXPECT_NEAR(lines[i].y, baseline, 1e-6);
      const int centre = static_cast<int>(c.centres[i]);
      // Looks 30 pixels to either side of the centre, starting at row 272 to stay clear of the
      // area's bottom edge at 270.
      const auto ink = ink_box(canvas, centre - 30, 272, centre + 30, kHeight - 1);
      ASSERT_TRUE(ink) << c.names[i];
      // x1 is the last inked column, so the ink ends at x1 + 1. The tolerance of 2 allows for
      // glyph ink that does not fill the measured width evenly.
      EXPECT_NEAR((ink->x0 + ink->x1 + 1) / 2.0, c.centres[i], 2) << c.names[i];
    }
    // A cairo context keeps its first error, so one check after drawing covers the whole draw.
    EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
  }
}

TEST(StaticGrid, EveryCategoryOfALongListIsNamedOnce) {
  Names names;
  for (int i = 0; i < 300; ++i) names.push_back("c" + std::to_string(i));
  Canvas canvas(700, kHeight);
  // 300 names have 299 gaps, so an area of 598 pixels gives a step of exactly 2 and puts the last
  // name at 638.5.
  auto config = make_config(canvas, 40, 40 + 299 * 2, &names);
  LogCapture log;
  StaticGrid::create()->draw(canvas.ctx, config);

  const std::vector<Shown> lines = shown(log);
  ASSERT_EQ(lines.size(), 300u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].name, names[i].raw());
    EXPECT_NEAR(lines[i].x + text_width(canvas, *config, names[i]) / 2, 40.5 + 2.0 * i, 1e-6) << i;
  }
}

TEST(StaticGrid, NoNamesWithoutAListOrVisibleLabels) {
  const Names three{"a", "b", "c"};
  const Names none;
  struct Case {
    const char* name;
    const Names* names;
    void (*hide)(Config&);
  };
  const Case cases[] = {
      {"no list", nullptr, [](Config&) {}},
      {"empty list", &none, [](Config&) {}},
      {"labels hidden", &three, [](Config& c) { c.x_axis->labels->set_visible(false); }},
      {"x axis hidden", &three, [](Config& c) { c.x_axis->set_visible(false); }},
  };
  for (const Case& c : cases) {
    Canvas canvas(500, kHeight);
    auto config = make_config(canvas, 40, 440, c.names);
    config->y_axis->ticks.values = {20, 40};
    config->y_axis->fixed_max = 100;
    // Maps 0..100 onto 250 pixels, or 2.5 per unit. The tick at 20 then lies 50 above the bottom
    // edge, at y 220, which is the row sampled below.
    config->y_axis->update(250);
    // Hiding comes after the config is set up and right before the draw, so the draw itself has to
    // respect the flags.
    c.hide(*config);
    LogCapture log;
    StaticGrid::create()->draw(canvas.ctx, config);
    EXPECT_EQ(log.count(G_LOG_LEVEL_MESSAGE), 0) << c.name;
    EXPECT_FALSE(ink_box(canvas, 41, 272, 499, kHeight - 1)) << c.name;
    EXPECT_TRUE(inked(canvas, 300, 220)) << c.name << ": value lines stay";
  }
}

TEST(StaticGrid, DrawsNoVerticalLines) {
  const Names names{"a", "b", "c"};
  Canvas canvas(500, kHeight);
  auto config = make_config(canvas, 40, 440, &names);
  config->x_axis->set_tick_length(10);
  LogCapture log;
  StaticGrid::create()->draw(canvas.ctx, config);
  // Row 145 crosses the middle of the area. Lines at the second and third categories would show up
  // here around columns 240 and 440; the scan starts at 41 to leave out the left edge.
  EXPECT_TRUE(inked_columns(canvas, 145, 41, 499).empty());
}

TEST(StaticGrid, NamesAreLoggedAsTextNeverAsFormats) {
  // As a printf format, "%s%n" would read and write through arguments that were not passed, and
  // "100%" would end in an incomplete conversion. Both have to come out unchanged.
  const Names names{"%s%n", "100%"};
  Canvas canvas(500, kHeight);
  auto config = make_config(canvas, 40, 440, &names);
  LogCapture log;
  StaticGrid::create()->draw(canvas.ctx, config);
  EXPECT_TRUE(log.contains(G_LOG_LEVEL_MESSAGE, "static_grid.cpp:"));
  EXPECT_TRUE(log.contains(G_LOG_LEVEL_MESSAGE, "Display %s%n at "));
  EXPECT_TRUE(log.contains(G_LOG_LEVEL_MESSAGE, "Display 100% at "));
}
