#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "debug_outlines.hpp"
#include "canvas.hpp"
#include <ondrel/chart/grid.hpp>
#include "ink.hpp"
#include <ondrel/layout/config.hpp>
#include "log_capture.hpp"
#include <ondrel/static/static_grid.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::ink_box;
using Ondrel::Testing::inked;
using Ondrel::Testing::inked_columns;
using Ondrel::Testing::inked_rows;
using Ondrel::Testing::LogCapture;

namespace {

// 600 x 300 with fixed padding: the drawing area is x 40..590, y 10..270.
constexpr int kWidth = 600, kHeight = 300;

std::shared_ptr<Config> make_config(const Canvas& canvas) {
  auto config = Config::create();
  config->padding = {AutoPadding::NONE, 10, 10, 30, 40};
  config->set_width(kWidth);
  config->set_height(kHeight);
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

gint64 now_in_seconds() { return g_get_real_time() / G_USEC_PER_SEC; }

bool same_pixels(const Canvas& a, const Canvas& b) {
  a.surface->flush();
  b.surface->flush();
  const int stride = a.surface->get_stride();
  return stride == b.surface->get_stride() &&
         std::memcmp(a.surface->get_data(), b.surface->get_data(), static_cast<size_t>(stride) * kHeight) == 0;
}

// The ten clock labels of `config`'s lines drawn another way, the k-th from the right
// showing the second `second_of(k)`.
template <typename SecondOf>
Canvas clock_labels(const Config& config, SecondOf second_of) {
  Canvas expected(kWidth, kHeight);
  const Font& font = *config.x_axis->labels->get_font();
  const double baseline = 270.5 + config.x_axis->labels->get_extents().height + 5;
  for (int k = 0; k < 10; ++k) {
    const std::string text = local_clock(static_cast<gint64>(second_of(k)));
    font.configure(expected.ctx);
    Cairo::TextExtents extents{};
    expected.ctx->get_text_extents(text, extents);
    expected.ctx->move_to(590.5 - 60 * k - extents.width / 2, baseline);
    expected.ctx->show_text(text);
  }
  return expected;
}

// Only the clock labels of a grid over `config`.
void show_only_clock_labels(Config& config) {
  config.x_axis->axis->set_visible(false);
  config.x_axis->lines->set_visible(false);
  config.y_axis->set_visible(false);
  config.y_axis->lines->set_visible(false);
}

}  // namespace

TEST(Grid, VerticalLinesStepLeftFromTheRightEdge) {
  struct Case {
    int left;
    float tick_length;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {40, 60, {50, 110, 170, 230, 290, 350, 410, 470, 530, 590}},
      {40, 200, {190, 390, 590}},
      {40, 1e9f, {590}},
      {40, INFINITY, {590}},
      {589, 60, {590}},
      {590, 60, {}},  // the right edge is not right of the left one
      {600, 60, {}},
      // Spacings that would never reach the left edge draw no vertical lines.
      {40, 0, {}},
      {40, -60, {}},
      {40, NAN, {}},
      {40, 1e-30f, {}},
      {40, 0.5f, {}},
  };
  for (const Case& c : cases) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_config(canvas);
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

TEST(Grid, HiddenTimeAxisKeepsTheLinesAndDropsTheLabels) {
  for (const bool axis_visible : {true, false}) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_config(canvas);
    config->x_axis->set_visible(axis_visible);
    Grid::create()->draw(canvas.ctx, config);
    EXPECT_EQ(inked_columns(canvas, 145, 41, kWidth - 1).size(), 10u);
    EXPECT_EQ(ink_box(canvas, 0, 272, kWidth - 1, kHeight - 1).has_value(), axis_visible);
  }
  Canvas canvas(kWidth, kHeight);
  auto config = make_config(canvas);
  config->x_axis->lines->set_visible(false);
  Grid::create()->draw(canvas.ctx, config);
  EXPECT_TRUE(inked_columns(canvas, 145, 41, kWidth - 1).empty());
  EXPECT_TRUE(ink_box(canvas, 0, 272, kWidth - 1, kHeight - 1));
}

TEST(Grid, ClockLabelsCountBackFromNow) {
  struct Case {
    float tick_interval;
    int step;
  };
  // A fractional interval labels whole seconds; NaN labels every line with now.
  for (const Case c : {Case{10, 10}, Case{2.5f, 2}, Case{NAN, 0}}) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_config(canvas);
    config->x_axis->set_tick_interval(c.tick_interval);
    show_only_clock_labels(*config);
    const gint64 before = now_in_seconds();
    Grid::create()->draw(canvas.ctx, config);
    const gint64 after = now_in_seconds();

    bool matched = false;
    for (gint64 now = before; now <= after && !matched; ++now) {
      matched = same_pixels(canvas, clock_labels(*config, [&](int k) { return now - k * c.step; }));
    }
    EXPECT_TRUE(matched) << "interval " << c.tick_interval;
  }
}

TEST(Grid, ClockLabelsFollowTheViewsEndAndSpan) {
  // 12:00:07.9 local time on some day: the right edge shows its whole second.
  const double end = 1781870407900.0;
  const gint64 second = 1781870407;
  struct Case {
    std::optional<double> span;
    double seconds_per_line;  // 60 pixels of a 550-pixel area
  };
  for (const Case c : {Case{std::nullopt, 10}, Case{55, 6}, Case{1100, 120}}) {
    Canvas canvas(kWidth, kHeight);
    auto config = make_config(canvas);
    config->view = {end, c.span};
    show_only_clock_labels(*config);
    Grid::create()->draw(canvas.ctx, config);
    const Canvas expected = clock_labels(*config, [&](int k) { return second - k * c.seconds_per_line; });
    EXPECT_TRUE(same_pixels(canvas, expected)) << (c.span ? *c.span : 0);
  }
}

TEST(Grid, AbsurdIntervalsStayDefined) {
  // 550 lines a pixel apart, each 2^31 seconds later than the one to its right: beyond
  // year 9999 the lines lose their labels, and nothing overflows on the way.
  Canvas canvas(kWidth, kHeight);
  auto config = make_config(canvas);
  config->x_axis->set_tick_length(1);
  config->x_axis->set_tick_interval(-1e30f);
  Grid::create()->draw(canvas.ctx, config);
  EXPECT_TRUE(ink_box(canvas, 560, 272, kWidth - 1, kHeight - 1));
  EXPECT_FALSE(ink_box(canvas, 41, 272, 430, kHeight - 1));
  EXPECT_EQ(inked_columns(canvas, 145, 41, kWidth - 1).size(), 550u);
  EXPECT_TRUE(healthy(canvas));

  for (const float interval : {1e30f, -1e30f, INFINITY, NAN}) {
    Canvas other(kWidth, kHeight);
    auto cfg = make_config(other);
    cfg->x_axis->set_tick_interval(interval);
    Grid::create()->draw(other.ctx, cfg);
    EXPECT_EQ(inked_columns(other, 145, 41, kWidth - 1).size(), 10u) << interval;
    EXPECT_TRUE(healthy(other)) << interval;
  }
}
