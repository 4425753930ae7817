#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "debug_outlines.hpp"
#include "canvas.hpp"
#include <ondrel/chart/grid.hpp>
#include "ink.hpp"
#include <ondrel/layout/config.hpp>
#include <ondrel/layout/time_ticks.hpp>
#include "log_capture.hpp"
#include "pixel_difference.hpp"
#include <ondrel/static/static_grid.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::difference;
using Ondrel::Testing::ink_box;
using Ondrel::Testing::inked;
using Ondrel::Testing::inked_columns;
using Ondrel::Testing::inked_rows;
using Ondrel::Testing::runs_of;
using Ondrel::Testing::LogCapture;

namespace {

// 600 x 300 with fixed padding: the drawing area is x 40..590, y 10..270.
constexpr int kWidth = 600, kHeight = 300;

std::shared_ptr<Config> make_config(const Canvas& canvas) {
  auto config = Config::create();
  config->padding = {AutoPadding::NONE, 10, 10, 30, 40};
  config->set_width(kWidth);
  config->set_height(kHeight);
  // Time lines scroll with the clock; at this round 10 s they stand at x 50, 110 .. 590,
  // off the columns the tests probe (the ordinate at 40, the value lines at 300).
  config->view.end = 1.7e12;
  config->configure(canvas.ctx, {});
  return config;
}

// `ticks` at `ratio` pixels per unit (a multiple of 0.001).
void set_ticks(Config& config, std::vector<float> ticks, double ratio) {
  config.y_axis->ticks.values = std::move(ticks);
  config.y_axis->fixed_max = 1000;
  config.y_axis->update(static_cast<int>(std::lround(ratio * 1000)));
}

bool healthy(const Canvas& canvas) { return cairo_status(canvas.ctx->cobj()) == CAIRO_STATUS_SUCCESS; }

Gdk::RGBA source_of(const Canvas& canvas) {
  double r, g, b, a;
  Cairo::RefPtr<Cairo::SolidPattern>::cast_dynamic(canvas.ctx->get_source())->get_rgba(r, g, b, a);
  return rgba(r, g, b, a);
}


}  // namespace

// What the time grid shares with the category grid is checked on both.
template <typename T>
class GridFrame : public testing::Test {};
using GridTypes = testing::Types<Grid, Static::StaticGrid>;
TYPED_TEST_SUITE(GridFrame, GridTypes);

TYPED_TEST(GridFrame, ValueLinesSitOnTheirTicksUpToTheTopEdge) {
  struct Case {
    double ratio;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {2.5, {20, 70, 120, 170, 220, 270}},
      {2.625, {60, 112, 165, 217, 270}},  // 100 would be at y = 7.5, above the top edge
      {2.7, {54, 108, 162, 216, 270}},    // 100 lands on y = 0 (or a hair above), still above the top
      {20, {270}},
  };
  for (const Case& c : cases) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_config(canvas);
    config->x_axis->axis->set_visible(false);
    config->x_axis->labels->set_visible(false);
    set_ticks(*config, {0, 20, 40, 60, 80, 100}, c.ratio);
    TypeParam::create()->draw(canvas.ctx, config);

    EXPECT_EQ(inked_rows(canvas, 300, 0, kHeight - 1), c.rows) << c.ratio;
    for (const int row : c.rows) {
      const auto label = ink_box(canvas, 0, row - 10, 39, row + 10);
      ASSERT_TRUE(label) << c.ratio << " row " << row;
      EXPECT_LE(label->x1, 40 - 3) << "about 5 pixels left of the area";
      EXPECT_GE(label->x1, 40 - 8);
      EXPECT_NEAR((label->y0 + label->y1 + 1) / 2.0, row + 0.5, 1.5) << "centred on its line";
    }
    EXPECT_FALSE(ink_box(canvas, 0, 0, 39, c.rows.front() - 11)) << "skipped ticks have no label either";
  }
}

TYPED_TEST(GridFrame, HidingRules) {
  struct Parts {
    bool ordinate, abscissa, value_lines, value_labels;
  };
  struct Case {
    const char* name;
    void (*hide)(Config&);
    Parts expected;
  };
  const Case cases[] = {
      {"nothing hidden", [](Config&) {}, {true, true, true, true}},
      {"y axis", [](Config& c) { c.y_axis->set_visible(false); }, {false, true, true, false}},
      {"y axis line", [](Config& c) { c.y_axis->axis->set_visible(false); }, {false, true, true, true}},
      {"y grid lines", [](Config& c) { c.y_axis->lines->set_visible(false); }, {true, true, false, true}},
      {"y labels", [](Config& c) { c.y_axis->labels->set_visible(false); }, {true, true, true, false}},
      {"x axis", [](Config& c) { c.x_axis->set_visible(false); }, {true, false, true, true}},
      {"x axis line", [](Config& c) { c.x_axis->axis->set_visible(false); }, {true, false, true, true}},
  };
  for (const Case& c : cases) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_config(canvas);
    set_ticks(*config, {20, 40, 60, 80, 100}, 2.5);  // no tick on the abscissa's row
    c.hide(*config);
    TypeParam::create()->draw(canvas.ctx, config);

    EXPECT_EQ(inked(canvas, 40, 145), c.expected.ordinate) << c.name;
    EXPECT_EQ(inked(canvas, 300, 270), c.expected.abscissa) << c.name;
    EXPECT_EQ(inked(canvas, 300, 220), c.expected.value_lines) << c.name;
    EXPECT_EQ(ink_box(canvas, 0, 0, 38, 260).has_value(), c.expected.value_labels) << c.name;
  }
}

TYPED_TEST(GridFrame, BoundingBoxAndInvisibleGrid) {
  Canvas canvas(kWidth, kHeight);
  auto config = make_config(canvas);
  auto grid = TypeParam::create();
  EXPECT_EQ(grid->get_bounding_box().width, 0);
  grid->draw(canvas.ctx, config);
  const BoundingBox box = grid->get_bounding_box();
  EXPECT_EQ(box.x, 40);
  EXPECT_EQ(box.y, 10);
  EXPECT_EQ(box.width, 550);
  EXPECT_EQ(box.height, 265);

  Canvas blank(kWidth, kHeight);
  config->set_width(200);
  grid->set_visible(false);
  grid->draw(blank.ctx, config);
  EXPECT_FALSE(ink_box(blank, 0, 0, kWidth - 1, kHeight - 1));
  EXPECT_EQ(grid->get_bounding_box().width, 550) << "the box keeps its previous value";
}

TYPED_TEST(GridFrame, DebugOutlineOnlyWithTheVariable) {
  for (const bool enabled : {false, true}) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_config(canvas);
    config->x_axis->set_visible(false);
    config->x_axis->lines->set_visible(false);
    config->y_axis->set_visible(false);
    config->y_axis->lines->set_visible(false);
    std::optional<Ondrel::Testing::DebugOutlines> debug;
    if (enabled) debug.emplace();
    TypeParam::create()->draw(canvas.ctx, config);

    const auto ink = ink_box(canvas, 0, 0, kWidth - 1, kHeight - 1);
    ASSERT_EQ(ink.has_value(), enabled);
    if (!enabled) continue;
    // The box x 40..590, y 10..275 stroked 0.5 wide across the pixel edges.
    EXPECT_EQ(ink->x0, 39);
    EXPECT_EQ(ink->x1, 590);
    EXPECT_EQ(ink->y0, 9);
    EXPECT_EQ(ink->y1, 275);
    EXPECT_FALSE(inked(canvas, 300, 145));
  }
}

TYPED_TEST(GridFrame, EveryLineIsFollowedByRestore) {
  Canvas canvas(kWidth, kHeight);
  auto config = make_config(canvas);
  set_ticks(*config, {0, 20, 40}, 2.5);
  config->y_axis->lines->dash = Dash{{3, 3}, 1};
  config->y_axis->lines->set_width(3);
  config->y_axis->labels->set_visible(false);
  auto grid = TypeParam::create();
  grid->set_main_color(rgba(0, 0.5, 1, 1));
  grid->render_hgrid(canvas.ctx, config);

  std::vector<double> dashes{1};
  double offset = 1;
  canvas.ctx->get_dash(dashes, offset);
  EXPECT_TRUE(dashes.empty());
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(canvas.ctx->get_line_width(), 0.5);
  EXPECT_TRUE(same_color(source_of(canvas), grid->get_main_color()));
}

TYPED_TEST(GridFrame, PropertiesNotifyOnlyOnChange) {
  auto grid = TypeParam::create();
  EXPECT_TRUE(grid->get_visible());
  EXPECT_TRUE(same_color(grid->get_main_color(), rgba(0.4, 0.4, 0.4, 1)));
  int visible = 0, color = 0;
  grid->property_visible().signal_changed().connect([&] { ++visible; });
  grid->property_main_color().signal_changed().connect([&] { ++color; });
  grid->set_visible(true);
  grid->set_main_color(rgba(0.4, 0.4, 0.4, 1));
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(color, 0);
  grid->set_visible(false);
  grid->set_main_color(rgba(0.4, 0.4, 0.4, 0.9));
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(color, 1);
}

TYPED_TEST(GridFrame, NonFiniteTicksNeverReachCairo) {
  Canvas canvas(kWidth, kHeight);
  auto config = make_config(canvas);
  config->x_axis->axis->set_visible(false);
  // NaN and +inf positions are left out, a tick far below stays off the canvas, and the
  // first tick above the top edge (here at -inf) ends the list.
  config->y_axis->ticks.values = {NAN, -INFINITY, -1e12f, 20, INFINITY, 40};
  config->y_axis->fixed_max = 1000;
  config->y_axis->update(2500);
  TypeParam::create()->draw(canvas.ctx, config);
  EXPECT_EQ(inked_rows(canvas, 300, 0, 271), std::vector<int>{220}) << "above the labels below the area";
  EXPECT_TRUE(healthy(canvas));
}

TYPED_TEST(GridFrame, MissingArgumentsAreRefused) {
  Canvas canvas(kWidth, kHeight);
  auto config = make_config(canvas);
  auto grid = TypeParam::create();
  LogCapture log;
  grid->draw(Cairo::RefPtr<Cairo::Context>(), config);
  grid->draw(canvas.ctx, std::shared_ptr<Config>());
  grid->render_vgrid(canvas.ctx, std::shared_ptr<Config>());
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 3);
  EXPECT_FALSE(ink_box(canvas, 0, 0, kWidth - 1, kHeight - 1));
  EXPECT_EQ(grid->get_bounding_box().width, 0);
}

namespace {

// The clock text of `seconds`, formatted by the C library rather than GLib.
std::string local_clock(gint64 seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// 7.75 seconds past a round ten seconds: at 6 pixels per second the line of that round
// time lies 46.5 pixels left of the right edge (590), at x 543.5.
constexpr double kEnd = 1781870407750.0;
constexpr gint64 kRoundSecond = 1781870400;

// A grid config whose time window ends at `kEnd`.
std::shared_ptr<Config> make_paused_config(const Canvas& canvas) {
  auto config = make_config(canvas);
  config->view.end = kEnd;
  return config;
}

// Only the clock labels of a grid over `config`.
void show_only_clock_labels(Config& config) {
  config.x_axis->axis->set_visible(false);
  config.x_axis->lines->set_visible(false);
  config.y_axis->set_visible(false);
  config.y_axis->lines->set_visible(false);
}

// The clock labels drawn another way: centred on the x of each of `seconds` in the
// window of `config`, showing that second.
Canvas clock_labels(const Config& config, const std::vector<double>& seconds) {
  Canvas expected(kWidth, kHeight);
  const Font& font = *config.x_axis->labels->get_font();
  const double baseline = 270.5 + config.x_axis->labels->get_extents().height + 5;
  const TimeWindow window = config.time_window();
  for (const double second : seconds) {
    const std::string text = local_clock(static_cast<gint64>(std::floor(second)));
    font.configure(expected.ctx);
    Cairo::TextExtents extents{};
    expected.ctx->get_text_extents(text, extents);
    expected.ctx->move_to(window.x_of(second * 1000.0, 590) + 0.5 - extents.width / 2, baseline);
    expected.ctx->show_text(text);
  }
  return expected;
}

// Every `step` seconds back from `newest`, `count` of them.
std::vector<double> seconds_back(double newest, double step, int count) {
  std::vector<double> seconds;
  for (int k = 0; k < count; ++k) seconds.push_back(newest - k * step);
  return seconds;
}

// Runs of the columns painted on any of the rows [y0, y1], merged across blanks of up
// to `gap` columns.
std::vector<std::pair<int, int>> ink_runs(const Canvas& canvas, int y0, int y1, int gap) {
  std::vector<int> columns;
  for (int x = 0; x < canvas.surface->get_width(); ++x) {
    if (ink_box(canvas, x, y0, x, y1)) columns.push_back(x);
  }
  return runs_of(columns, gap);
}

}  // namespace

TEST(Grid, VerticalLinesSitOnRoundTimes) {
  struct Case {
    int left;
    float tick_length;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {40, 60, {63, 123, 183, 243, 303, 363, 423, 483, 543}},
      {40, 200, {235, 435}},                     // 20 pixels per second
      {40, 5e3f, {}},                            // the round time lies left of the area
      {500, 60, {543}},
      {544, 60, {}},
      {590, 60, {}},                             // the right edge is not right of the left one
      {600, 60, {}},
      // A window that cannot place a time draws no vertical lines.
      {40, 0, {}},
      {40, -60, {}},
      {40, NAN, {}},
      {40, INFINITY, {}},
  };
  for (const Case& c : cases) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_paused_config(canvas);
    config->padding.left = c.left;
    config->x_axis->set_tick_length(c.tick_length);
    config->y_axis->axis->set_visible(false);
    Grid::create()->draw(canvas.ctx, config);
    EXPECT_EQ(inked_columns(canvas, 145, 0, kWidth - 1), c.columns) << c.left << " " << c.tick_length;
    EXPECT_EQ(ink_box(canvas, 0, 272, kWidth - 1, kHeight - 1).has_value(), !c.columns.empty())
        << "clock labels go with the lines";
    EXPECT_TRUE(healthy(canvas));
  }
}

TEST(Grid, LinesScrollWithTheWindow) {
  // Half a second later every line sits 3 pixels further left, on the same time.
  Canvas canvas(kWidth, kHeight);
  auto config = make_paused_config(canvas);
  config->view.end = kEnd + 500;
  Grid::create()->draw(canvas.ctx, config);
  EXPECT_EQ(inked_columns(canvas, 145, 41, kWidth - 1),
            (std::vector<int>{60, 120, 180, 240, 300, 360, 420, 480, 540}));
}

TEST(Grid, VerticalLinesPaintAsOnePathOfThemWould) {
  // The lines of the paused window stand on the columns 63, 123 .. 543; lines wide
  // enough to meet must blend where they meet once, not once per line.
  struct Case {
    double width;
    std::optional<Dash> dash;
    double device_scale;
    Gdk::RGBA color;
  };
  const Case cases[] = {
      {0.5, std::nullopt, 1, rgba(0.5, 0.5, 0.5, 0.2)},
      {0.5, std::nullopt, 2, rgba(0.5, 0.5, 0.5, 0.2)},
      {0.5, std::nullopt, 0.5, rgba(0.9, 0.2, 0.1, 0.6)},
      {3, Dash{{4, 2}, 1}, 1, rgba(0.2, 0.3, 0.9, 1)},
      {57, std::nullopt, 1, rgba(1, 1, 1, 0.5)},    // two pixels apart
      {59.5, std::nullopt, 1, rgba(1, 1, 1, 0.5)},  // sharing the pixel between them
      {62, std::nullopt, 1, rgba(1, 1, 1, 0.5)},    // overlapping
      {57, std::nullopt, 0.5, rgba(1, 1, 1, 0.5)},  // a device pixel apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", scale " << c.device_scale);
    Canvas canvas(kWidth, kHeight), expected(kWidth, kHeight);
    for (const Canvas* picture : {&canvas, &expected}) {
      cairo_surface_set_device_scale(picture->surface->cobj(), c.device_scale, c.device_scale);
      picture->ctx->set_source_rgb(0.1, 0.1, 0.1);
      picture->ctx->paint();
    }
    auto config = make_paused_config(canvas);
    config->x_axis->axis->set_visible(false);
    config->x_axis->labels->set_visible(false);
    config->y_axis->set_visible(false);
    config->y_axis->lines->set_visible(false);
    config->x_axis->lines->set_width(c.width);
    config->x_axis->lines->set_color(c.color);
    config->x_axis->lines->dash = c.dash;
    Grid::create()->draw(canvas.ctx, config);

    config->x_axis->lines->configure(expected.ctx);
    for (int column = 63; column <= 543; column += 60) {
      expected.ctx->move_to(column + 0.5, 270.5);
      expected.ctx->line_to(column + 0.5, 10.5);
    }
    expected.ctx->stroke();
    EXPECT_EQ(difference(canvas, expected).pixels, 0);
  }
}

TEST(Grid, HiddenTimeAxisKeepsTheLinesAndDropsTheLabels) {
  for (const bool axis_visible : {true, false}) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_paused_config(canvas);
    config->x_axis->set_visible(axis_visible);
    Grid::create()->draw(canvas.ctx, config);
    EXPECT_EQ(inked_columns(canvas, 145, 41, kWidth - 1).size(), 9u);
    EXPECT_EQ(ink_box(canvas, 0, 272, kWidth - 1, kHeight - 1).has_value(), axis_visible);
  }
  Canvas canvas(kWidth, kHeight);
  auto config = make_paused_config(canvas);
  config->x_axis->lines->set_visible(false);
  Grid::create()->draw(canvas.ctx, config);
  EXPECT_TRUE(inked_columns(canvas, 145, 41, kWidth - 1).empty());
  EXPECT_TRUE(ink_box(canvas, 0, 272, kWidth - 1, kHeight - 1));
}

TEST(Grid, ClockLabelsShowTheRoundTimesOfTheirLines) {
  struct Case {
    std::optional<double> span;
    float tick_interval;
    std::vector<double> seconds;
  };
  const Case cases[] = {
      {std::nullopt, 10, seconds_back(kRoundSecond, 10, 9)},
      // The view's own span: the step of the interval's 1-2-5 series nearest 60 pixels.
      {55, 10, seconds_back(kRoundSecond, 10, 5)},     // 10 pixels per second: 10 s, 100 pixels
      // 0.5 pixels per second: lines 200 s (100 pixels) apart, labels on the clock's 10 min.
      {1100, 10, seconds_back(kRoundSecond, 600, 2)},
      // A fractional interval: lines on its multiples, labels on the clock's 5 s.
      {std::nullopt, 2.5f, seconds_back(1781870405, 5, 5)},
      // Lines 4 s apart: labels on the clock's 20 s, a whole number of lines.
      {std::nullopt, 4, seconds_back(kRoundSecond, 20, 2)},
      // Lines 3.5 s apart make no clock step: a label on every line.
      {std::nullopt, 3.5f, seconds_back(1781870405, 3.5, 9)},
  };
  for (const Case& c : cases) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_paused_config(canvas);
    config->view.span = c.span;
    config->x_axis->set_tick_interval(c.tick_interval);
    show_only_clock_labels(*config);
    Grid::create()->draw(canvas.ctx, config);
    EXPECT_EQ(difference(canvas, clock_labels(*config, c.seconds)).pixels, 0) << (c.span ? *c.span : 0);
  }
}

TEST(Grid, AGridDrawnAgainAfterAChangeDrawsWhatANewGridDraws) {
  // The grid keeps its labels' texts and glyphs from frame to frame; none of them may
  // outlive what it was made from. Every step changes the picture.
  const char* const zone = g_getenv("TZ");
  const std::optional<std::string> saved_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
  Canvas measuring(1, 1);
  auto config = make_paused_config(measuring);
  set_ticks(*config, {0, 100, 200}, 1);
  const std::function<void(Config&)> steps[] = {
      [](Config&) {},
      [](Config& c) { c.x_axis->set_tick_interval(20); },
      [](Config& c) { c.view.end = kEnd + 13000; },
      [](Config& c) { c.x_axis->labels->get_font()->set_size(12); },
      [](Config& c) { c.x_axis->labels->get_font()->set_face("Serif"); },
      [](Config& c) { c.y_axis->labels->get_font()->set_weight(Cairo::FONT_WEIGHT_BOLD); },
      [](Config& c) { c.y_axis->set_unit(" %"); },
      [](Config& c) { c.x_axis->labels->get_font()->set_color(rgba(0.9, 0.6, 0.1, 1)); },
      [](Config&) { g_setenv("TZ", "XYZ-5:30", TRUE); },
      [](Config&) { g_setenv("TZ", "XYZ+7", TRUE); },
  };
  auto grid = Grid::create();
  std::optional<Canvas> before;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    steps[i](*config);
    Canvas again(kWidth, kHeight), fresh(kWidth, kHeight);
    grid->draw(again.ctx, config);
    Grid::create()->draw(fresh.ctx, config);
    EXPECT_EQ(difference(again, fresh).pixels, 0);
    if (before) {
      EXPECT_NE(difference(*before, fresh).pixels, 0) << "the step changes nothing to tell";
    }
    before.emplace(std::move(fresh));
  }
  if (saved_zone) {
    g_setenv("TZ", saved_zone->c_str(), TRUE);
  } else {
    g_unsetenv("TZ");
  }
}

TEST(Grid, ClockLabelsNeverOverlapAndStayOnTheirLines) {
  // Wide enough for many labels at any size; tick lengths around the label widths.
  constexpr int kWide = 1200;
  for (int size = 8; size <= 20; ++size) {
    for (const float tick_length : {1.0f, 7.0f, 30.0f, 45.0f, 60.0f, 64.0f, 90.0f, 120.0f}) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", tick length " << tick_length);
      auto config = Config::create();
      config->padding = {AutoPadding::NONE, 10, 10, 30, 40};
      config->set_width(kWide);
      config->set_height(kHeight);
      config->view.end = kEnd;
      config->x_axis->labels->get_font()->set_size(static_cast<uint8_t>(size));
      config->x_axis->set_tick_length(tick_length);
      Canvas measuring(1, 1);
      config->configure(measuring.ctx, {});
      config->x_axis->axis->set_visible(false);
      config->y_axis->set_visible(false);
      config->y_axis->lines->set_visible(false);

      Canvas lines(kWide, kHeight);
      config->x_axis->set_visible(false);
      Grid::create()->draw(lines.ctx, config);
      const std::vector<int> columns = inked_columns(lines, 145, 0, kWide - 1);

      Canvas labels(kWide, kHeight);
      config->x_axis->set_visible(true);
      config->x_axis->lines->set_visible(false);
      Grid::create()->draw(labels.ctx, config);

      Cairo::TextExtents one{};
      config->x_axis->labels->get_font()->configure(measuring.ctx);
      measuring.ctx->get_text_extents("00:00:00", one);
      // A label's ink starts at its first glyph's bearing, which depends on the digit.
      double bearing = 0;
      for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
        Cairo::TextExtents glyph{};
        measuring.ctx->get_text_extents(digit, glyph);
        bearing = std::max(bearing, std::abs(glyph.x_bearing));
      }
      // Blanks inside a label are a few pixels; between two labels at least a sixth of one.
      const auto runs = ink_runs(labels, 272, kHeight - 1, static_cast<int>(one.width / 6));
      ASSERT_GE(runs.size(), 2u);
      for (const auto& [first, last] : runs) {
        if (first == 0 || last == kWide - 1) continue;  // cut by the surface's edge
        EXPECT_LE(last - first + 1, one.width + 2) << "two labels ran into each other at " << first;
        const double middle = (first + last + 1) / 2.0;
        const bool on_a_line = std::any_of(columns.begin(), columns.end(), [&](int column) {
          return std::abs(column + 0.5 - middle) <= bearing + 1.5;
        });
        EXPECT_TRUE(on_a_line) << "a label off its line at " << middle;
      }
    }
  }
}

TEST(Grid, LinesAndLabelsCostWhatThePixelsCanShow) {
  // 20,000 pixels a 1-pixel tick apart: one line per 5 pixels, labels a label apart.
  constexpr int kWide = 20000;
  auto config = Config::create();
  config->padding = {AutoPadding::NONE, 10, 10, 30, 40};
  config->set_width(kWide);
  config->set_height(kHeight);
  config->view.end = kEnd;
  config->x_axis->set_tick_length(1);
  Canvas canvas(kWide, kHeight);
  config->configure(canvas.ctx, {});
  Grid::create()->draw(canvas.ctx, config);
  EXPECT_TRUE(healthy(canvas));
  const std::size_t lines = inked_columns(canvas, 145, 41, kWide - 1).size();
  const double area = kWide - 10 - 40;
  EXPECT_LE(lines, area / TimeTicks::kMinLineSpacing + 1);
  EXPECT_GE(lines, area / 10) << "the lines thin out, they do not vanish";
  const double label_width = config->x_axis->labels->get_extents().width;
  const std::size_t labels = ink_runs(canvas, 272, kHeight - 1, static_cast<int>(label_width / 6)).size();
  EXPECT_LE(labels, area / label_width + 1);
  EXPECT_GE(labels, area / (5 * label_width));
}

TEST(Grid, OnlyLinesInsideTheClipAreVisited) {
  // A drawing area two billion pixels wide on a small surface: the lines outside the
  // clip are never built, so the frame stays cheap and the picture the same.
  Canvas canvas(kWidth, kHeight);
  auto config = make_paused_config(canvas);
  config->set_width(2000000000);
  config->padding.right = 2000000000 - 590;
  Grid::create()->draw(canvas.ctx, config);
  EXPECT_EQ(inked_columns(canvas, 145, 41, kWidth - 1).size(), 9u);
  EXPECT_TRUE(healthy(canvas));
}

TEST(Grid, AbsurdIntervalsStayDefined) {
  for (const float interval : {1e30f, -1e30f, 1e-30f, INFINITY, -INFINITY, NAN, 0.0f}) {
    for (const float tick_length : {1.0f, 60.0f, 1e30f}) {
      Canvas canvas(kWidth, kHeight);
      auto config = make_paused_config(canvas);
      config->x_axis->set_tick_interval(interval);
      config->x_axis->set_tick_length(tick_length);
      Grid::create()->draw(canvas.ctx, config);
      EXPECT_LE(inked_columns(canvas, 145, 41, kWidth - 1).size(), 550 / TimeTicks::kMinLineSpacing + 1)
          << interval << " " << tick_length;
      EXPECT_TRUE(healthy(canvas)) << interval << " " << tick_length;
    }
  }
}
