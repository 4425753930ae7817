/*
 * Exercises Chart at three levels: frames rendered onto image surfaces, values added by serie or
 * index, and the widget living in a real window. The surface tests read single pixels, so most of
 * them fix the padding and choose series whose place can be computed by hand. The window tests go
 * through ShownChart, which has drawn once when its constructor returns, and then turn the main
 * loop to let timers fire. Failures are observed as ChartError, as log messages counted by
 * LogCapture, or as unwanted changes in pixels, clip, files or reference counts.
 */
#include <gdkmm/pixbuf.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "chart_parts.hpp"
#include "canvas.hpp"
#include "legend_entries.hpp"
#include "pixel_difference.hpp"
#include <ondrel/chart/chart.hpp>
#include <ondrel/chart/chart_error.hpp>
#include <ondrel/chart/noop_legend.hpp>
#include "log_capture.hpp"
#include "main_loop.hpp"
#include "shown_widget.hpp"
#include <ondrel/raster/exact_paths.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::iterate_for;
using Ondrel::Testing::iterate_until;
using Ondrel::Testing::LogCapture;
using Ondrel::Testing::ShownWidget;

namespace {

// Microseconds to whole milliseconds, the unit of the values' timestamps.
int64_t now_ms() { return g_get_real_time() / 1000; }

Glib::RefPtr<Serie> line_serie(const char* name, const Gdk::RGBA& color, double width) {
  auto serie = Serie::create(name, Line::create(Values::create(16)));
  serie->set_main_color(color);
  serie->get_line()->set_width(width);
  return serie;
}

// A constant value from 75 s ago to 60 s ahead, a horizontal line whose ends lie 450 pixels
// left of the area's right edge and 360 right of it: it crosses every area narrower than
// 450 pixels whose right edge is beyond 250 (the oldest point then stays right of the
// out-of-area limit), and what it paints does not depend on when the frame is drawn.
void hold(const Glib::RefPtr<Serie>& serie, double value) {
  // At 6 pixels per second 75 s make the 450 pixels and 60 s the 360. The older value goes in
  // first, as timestamps are added in rising order.
  serie->add_with_timestamp(value, now_ms() - 75000);
  serie->add_with_timestamp(value, now_ms() + 60000);
}

std::shared_ptr<Config> fixed_layout(int width, int height, int bottom) {
  auto config = Config::create();
  config->set_width(width);
  config->set_height(height);
  // With automatic padding a frame computes the bottom padding from the clock labels and the
  // legend. Turned off, the drawing area stays where the test's numbers expect it.
  config->padding.smart = AutoPadding::NONE;
  config->padding.bottom = bottom;
  return config;
}

// One step of tolerance per channel absorbs rounding in cairo's blending. Alpha has none: the
// pixel must be fully opaque, so the test needs an opaque background or stroke there.
bool is_color(const Canvas::Pixel& pixel, int red, int green, int blue) {
  return std::abs(pixel.red - red) <= 1 && std::abs(pixel.green - green) <= 1 && std::abs(pixel.blue - blue) <= 1 &&
         pixel.alpha == 255;
}

// Clip extents are given in user space, so they match the surface's size only if both the clip and
// the transformation are back to what they were before the frame.
void expect_full_clip(const Canvas& canvas) {
  double x1, y1, x2, y2;
  canvas.ctx->get_clip_extents(x1, y1, x2, y2);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, canvas.surface->get_width());
  EXPECT_EQ(y2, canvas.surface->get_height());
}

class ThrowingRenderer : public SerieRenderer {
public:
  // A new GObject starts with one reference and RefPtr takes it over without adding another, so
  // the object dies with its last RefPtr.
  static Glib::RefPtr<ThrowingRenderer> create() { return Glib::RefPtr<ThrowingRenderer>(new ThrowingRenderer()); }
  void draw(const Cairo::RefPtr<Cairo::Context>&, const std::shared_ptr<Config>&) override {
    throw std::runtime_error("renderer broke");
  }

private:
  // Glib::ObjectBase is a virtual base, so the most derived class constructs it. The name given
  // here registers a GType of its own for the class.
  ThrowingRenderer() : Glib::ObjectBase("OndrelTestThrowingRenderer") {}
};

// Records, on each draw, whether the context asked for exact paths.
class PathRequestProbe : public SerieRenderer {
public:
  static Glib::RefPtr<PathRequestProbe> create() { return Glib::RefPtr<PathRequestProbe>(new PathRequestProbe()); }
  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>&) override {
    requests.push_back(detail::exact_paths_requested(ctx->cobj()));
  }
  // One entry per draw call, in order, so its length also tells how often the renderer was called.
  std::vector<bool> requests;

private:
  PathRequestProbe() : Glib::ObjectBase("OndrelTestPathRequestProbe") {}
};

// A chart alone in a window that is on screen and has drawn once, with the size and text
// options of its last frame.
class ShownChart {
public:
  // The chart is managed, so the window inside shown owns it once it is added, and the chart
  // reference must not be used after shown is gone. The draw handler captures this, which ties it
  // to the same lifetime.
  explicit ShownChart(const std::shared_ptr<Config>& config, int width = 400, int height = 300)
      : chart(*Gtk::make_managed<Chart>(config)) {
    chart.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>& ctx) {
          // Connected with after set to false, the handler runs ahead of the chart's own drawing.
          // It therefore sees the size the frame is about to use, and returning false lets that
          // drawing go on.
          drawn_width = chart.config->get_width();
          drawn_height = chart.config->get_height();
          ctx->get_target()->get_font_options(font_options);
          return false;
        },
        false);
    // Showing the window draws the first frame, so this must follow the connection above or that
    // frame would go unrecorded. The optional exists to allow this late construction.
    shown.emplace(chart, width, height);
  }

  bool draws_again(unsigned ms = 5000) { return shown->draws_again(ms); }
  int draws() const { return shown->draws; }

  Chart& chart;
  std::optional<ShownWidget> shown;
  int drawn_width = 0;
  int drawn_height = 0;
  // The window surface's text options (hinting), which a frame drawn elsewhere needs to match it.
  Cairo::FontOptions font_options;
};

class TemporaryDirectory {
public:
  TemporaryDirectory() : path(Glib::build_filename(Glib::get_tmp_dir(), "ondrel-chart-XXXXXX")) {
    // g_mkdtemp replaces the XXXXXX in the buffer it is given, which is why it gets the string's
    // own writable characters, and creates the directory under the resulting name.
    path = g_mkdtemp(&path[0]);
  }
  // rmdir removes only an empty directory, so the files go first. Subdirectories are not descended
  // into: tests may only put plain files directly under path.
  ~TemporaryDirectory() {
    for (const std::string& name : Glib::Dir(path)) g_remove(Glib::build_filename(path, name).c_str());
    g_rmdir(path.c_str());
  }
  std::string file(const char* name) const { return Glib::build_filename(path, name); }

  std::string path;
};

}  // namespace

// --- the frame, on image surfaces ---------------------------------------------------

TEST(ChartRender, SeriesStayInsideTheDrawingArea) {
  Canvas canvas(400, 300);
  Chart chart(fixed_layout(400, 300, 60));  // drawing area x 20..380, y 20..240
  chart.set_grid({});
  chart.get_background()->set_color(rgba(0, 0, 1, 1));
  auto serie = line_serie("wide", rgba(1, 0, 0, 1), 40);
  hold(serie, 0);  // y 240, so the stroke reaches from 220 to 260
  chart.add_serie(serie);
  // Both held values are 0, so a value of 100 is fed in to give the axis some height to scale by.
  chart.config->y_axis->update_bounds(100);

  EXPECT_TRUE(chart.render(canvas.ctx));
  EXPECT_TRUE(is_color(canvas.at(200, 230), 255, 0, 0));
  // The stroke would reach down to 260, so without the clip this pixel would be red. The two
  // checks at the sides work alike, as the held line runs on past both edges.
  EXPECT_TRUE(is_color(canvas.at(200, 245), 0, 0, 255)) << "cut at the bottom edge";
  EXPECT_TRUE(is_color(canvas.at(390, 230), 0, 0, 255)) << "cut at the right edge";
  EXPECT_TRUE(is_color(canvas.at(10, 230), 0, 0, 255)) << "cut at the left edge";

  const BoundingBox legend = chart.get_legend()->get_bounding_box();
  EXPECT_GT(legend.y, 240) << "the legend lies below the drawing area";
  EXPECT_TRUE(is_color(canvas.at(static_cast<int>(legend.x) + 7, static_cast<int>(legend.y) + 5), 255, 0, 0))
      << "and shows the serie's square";
  expect_full_clip(canvas);
}

TEST(ChartRender, TwentySeriesAllShowInTheLegendInsideTheWidgetFromTheFirstFrame) {
  for (const int width : {640, 400, 200}) {
    SCOPED_TRACE(width);
    Canvas canvas(width, 300);
    auto config = Config::create();
    config->set_width(width);
    config->set_height(300);
    Chart chart(config);
    for (const auto& serie : Ondrel::Testing::distinct_series(20)) chart.add_serie(serie);
    // A single render: the legend's rows have to be measured and the padding set before the same
    // frame lays out its drawing area.
    chart.render(canvas.ctx);

    const Glib::RefPtr<Legend> legend = chart.get_legend();
    // Going through operator-> yields the plain reference that the helper takes.
    Ondrel::Testing::expect_entries_drawn_inside(canvas, *legend.operator->());
    const Boundaries area = config->boundaries();
    const BoundingBox box = legend->get_bounding_box();
    EXPECT_GT(box.height, 10) << "several rows";
    EXPECT_GE(box.y, area.y.max + config->x_axis->labels->get_extents().height) << "below the clock labels";
    // Both heights lose their fraction before they are added. With labels 12.7 high and a legend
    // 40.6 high the padding is 12 + 15 + 40 + 5 = 72, where cutting the sum only at the end would
    // give 73.
    EXPECT_EQ(config->padding.bottom,
              static_cast<int>(config->x_axis->labels->get_extents().height) + 15 + static_cast<int>(box.height) + 5)
        << "the drawing area gave up the rows' height";
  }
}

TEST(ChartRender, AChartDrawnAgainAfterAChangeDrawsWhatANewChartDraws) {
  // A chart keeps its labels' texts and glyphs from frame to frame: none of them may
  // outlive a name, a tick interval, a font, the theme or the device scale. Every step
  // changes the picture.
  struct State {
    // The defaults describe the first picture. The steps edit one shared State, so changes pile
    // up: the last picture has the new name, interval, font size, theme and scale together.
    std::string name = "cpu";
    float tick_interval = 10;
    uint8_t font_size = 10;
    bool follows_theme = false;
    double device_scale = 1;
  };
  // A fixed right edge takes the clock out of the pictures; otherwise two frames drawn moments
  // apart would differ by their drift.
  const double end = 1.7e12;
  // Applies the whole state, not just the latest change, so the kept chart and a new one receive
  // the same calls in the same order.
  const auto set_up = [&](Chart& chart, const Glib::RefPtr<Serie>& serie, const State& state) {
    serie->set_name(state.name);
    chart.config->x_axis->set_tick_interval(state.tick_interval);
    chart.config->x_axis->labels->get_font()->set_size(state.font_size);
    chart.get_legend()->labels->get_font()->set_size(state.font_size);
    chart.set_follows_theme(state.follows_theme);
    chart.set_span_end(end);
  };
  const auto draw = [](Chart& chart, const State& state) {
    Canvas canvas(400, 300);
    // The surface keeps its 400 x 300 device pixels at either scale, so pictures stay comparable.
    // At scale 2 the chart is therefore asked for 200 x 150 units.
    cairo_surface_set_device_scale(canvas.surface->cobj(), state.device_scale, state.device_scale);
    canvas.ctx = Cairo::Context::create(canvas.surface);
    chart.render(canvas.ctx, 400 / static_cast<int>(state.device_scale), 300 / static_cast<int>(state.device_scale));
    return canvas;
  };
  const auto new_chart = [&](const State& state) {
    auto chart = std::make_unique<Chart>(Config::create());
    auto serie = line_serie("", rgba(1, 0, 0, 1), 1);
    serie->add_with_timestamp(30, static_cast<int64_t>(end) - 20000);
    serie->add_with_timestamp(50, static_cast<int64_t>(end));
    chart->add_serie(serie);
    set_up(*chart, serie, state);
    return std::make_pair(std::move(chart), serie);
  };
  // The first step changes nothing and provides the baseline for the comparison with the previous
  // picture.
  const std::function<void(State&)> steps[] = {
      [](State&) {},
      [](State& s) { s.name = "processor"; },
      [](State& s) { s.tick_interval = 4; },
      [](State& s) { s.font_size = 13; },
      [](State& s) { s.follows_theme = true; },
      [](State& s) { s.device_scale = 2; },
  };
  State state;
  auto [chart, serie] = new_chart(state);
  std::optional<Canvas> before;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    steps[i](state);
    set_up(*chart, serie, state);
    const Canvas again = draw(*chart, state);
    auto fresh = new_chart(state);
    // The new chart is drawn twice and the second frame is kept. At step 0 the kept chart is on
    // its first frame, so that step also demands that a first and a second frame look the same.
    draw(*fresh.first, state);
    const Canvas expected = draw(*fresh.first, state);
    EXPECT_EQ(Testing::difference(again, expected).pixels, 0);
    if (before) {
      // Guards the test itself: if a step left the picture as it was, a stale label could not be
      // told from a fresh one.
      EXPECT_NE(Testing::difference(*before, expected).pixels, 0) << "the step changes nothing to tell";
    }
    before.emplace(expected);
  }
}

TEST(ChartRender, AWidgetSmallerThanItsPaddingShowsNoSerie) {
  Canvas canvas(30, 30);
  Chart chart(fixed_layout(30, 30, 20));  // the drawing area would run from 20 back to 10
  chart.set_grid({});
  chart.set_legend({});
  chart.get_background()->set_color(rgba(0, 0, 1, 1));
  // The value 0 sits at y 10, so a stroke 60 wide covers y -20 to 40, the whole widget. Any
  // drawing let through by the reversed area would show.
  auto serie = line_serie("wide", rgba(1, 0, 0, 1), 60);
  serie->add_with_timestamp(0, now_ms() - 30000);  // x = -170
  serie->add_with_timestamp(0, now_ms() + 30000);  // x = 190
  chart.add_serie(serie);
  chart.render(canvas.ctx);
  for (int y = 0; y < 30; ++y) {
    // ASSERT stops at the first wrong pixel instead of reporting up to 900 of them.
    for (int x = 0; x < 30; ++x) ASSERT_TRUE(is_color(canvas.at(x, y), 0, 0, 255)) << x << ", " << y;
  }
}

TEST(ChartRender, NonFiniteValuesLeaveAGapAndLaterValuesKeepDrawing) {
  Canvas canvas(400, 300);
  Chart chart(fixed_layout(400, 300, 20));  // drawing area x 20..380, y 20..280
  chart.set_grid({});
  chart.get_background()->set_color(rgba(0, 0, 1, 1));
  auto serie = line_serie("gappy", rgba(1, 0, 0, 1), 4);
  chart.add_serie(serie);
  const int64_t now = now_ms();
  const double values[] = {50, 50, NAN, INFINITY, -INFINITY, 50, 50};
  // From 60 s ago to now in steps of 10 s, so the three values that are not finite fall 40, 30 and
  // 20 s back.
  for (int i = 0; i < 7; ++i) serie->add_with_timestamp(values[i], now - 10000 * (6 - i));

  LogCapture log;
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_TRUE(chart.render(canvas.ctx));
    // A cairo context that has run into an error keeps it and ignores later drawing. One
    // non-finite coordinate passed on would thus spoil the rest of the frame, and the second frame
    // shows that nothing was carried over.
    EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
  }
  EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING) + log.count(G_LOG_LEVEL_CRITICAL), 0);

  // 6 pixels per second: the values sit at x = 20, 80, ..., 380.
  const int y = static_cast<int>(280 - 50 * chart.config->y_axis->get_ratio());
  // Halfway between the values at 20 and 80. The gap runs from 80 to 320, and the last check lies
  // halfway between 320 and 380.
  EXPECT_TRUE(is_color(canvas.at(50, y), 255, 0, 0)) << "before the gap";
  EXPECT_TRUE(is_color(canvas.at(200, y), 0, 0, 255)) << "the gap";
  EXPECT_TRUE(is_color(canvas.at(350, y), 255, 0, 0)) << "after the gap";
}

TEST(ChartRender, AThrowingSerieIsReportedAndTheClipUndone) {
  Canvas canvas(100, 100);
  Chart chart(fixed_layout(100, 100, 20));
  chart.add_serie(Serie::create("broken", ThrowingRenderer::create()));
  LogCapture log;
  // The exception ends inside render, which still returns true; what remains of it is the warning
  // with the exception's text.
  EXPECT_TRUE(chart.render(canvas.ctx));
  EXPECT_TRUE(log.contains(G_LOG_LEVEL_WARNING, "renderer broke"));
  expect_full_clip(canvas);
}

TEST(ChartRender, MissingPartsDrawNothingAndReserveNoLegendRoom) {
  for (const bool with_legend : {false, true}) {
    Canvas canvas(200, 100);
    auto config = Config::create();
    config->set_width(200);
    config->set_height(100);
    Chart chart(config);
    chart.set_grid({});
    chart.set_background({});
    chart.set_legend(with_legend ? Glib::RefPtr<Legend>(NoopLegend::create()) : Glib::RefPtr<Legend>());
    chart.render(canvas.ctx);

    const int clock = static_cast<int>(config->x_axis->labels->get_extents().height);
    // The no-op legend has no height but still brings its margin of 5, whereas an absent legend
    // takes no room at all.
    EXPECT_EQ(config->padding.bottom, clock + 15 + (with_legend ? 5 : 0));
    // One pixel in the middle of the drawing area and one in the bottom left corner, where a
    // background would show.
    EXPECT_EQ(canvas.at(100, 50).alpha, 0);
    EXPECT_EQ(canvas.at(5, 95).alpha, 0);
  }
}

TEST(ChartProperties, NotifyOnlyForAnotherObject) {
  Chart chart(Config::create());
  Ondrel::Testing::expect_parts_notify_only_for_another_object<Grid>(chart);
}

TEST(ChartProperties, ExactPathsReachEveryRendererForTheFrameOnly) {
  Canvas canvas(200, 100);
  Chart chart(fixed_layout(200, 100, 20));
  EXPECT_FALSE(chart.get_exact_paths());
  int notified = 0;
  chart.property_exact_paths().signal_changed().connect([&] { ++notified; });
  const Glib::RefPtr<PathRequestProbe> first = PathRequestProbe::create();
  const Glib::RefPtr<PathRequestProbe> second = PathRequestProbe::create();
  chart.add_serie(Serie::create("first", first));
  chart.add_serie(Serie::create("second", second));

  chart.render(canvas.ctx);
  chart.set_exact_paths(true);
  chart.set_exact_paths(true);
  EXPECT_EQ(notified, 1);
  chart.render(canvas.ctx);
  // The request is taken off the context again after the frame, so later drawing by the context's
  // owner is not affected.
  EXPECT_FALSE(detail::exact_paths_requested(canvas.ctx->cobj()));
  chart.set_exact_paths(false);
  EXPECT_EQ(notified, 2);
  chart.render(canvas.ctx);

  // Off, on and off again, one entry per render. The second probe shows that the first renderer
  // does not use the request up.
  const std::vector<bool> expected{false, true, false};
  EXPECT_EQ(first->requests, expected);
  EXPECT_EQ(second->requests, expected);
}

// --- values ---------------------------------------------------------------------------

TEST(ChartValues, ByIndexFailsWithTheIndexAndStoresNothing) {
  Chart chart(Config::create());
  auto cpu = line_serie("cpu", rgba(1, 0, 0, 1), 1);
  auto mem = line_serie("mem", rgba(0, 1, 0, 1), 1);
  chart.add_serie(cpu);
  chart.add_serie(mem);

  // One past the last serie and one before the first, the two ends of the valid range 0 to 1.
  for (const int index : {2, -1}) {
    for (const bool collection : {false, true}) {
      try {
        if (collection) chart.add_unaware_timestamp_collection_by_index(index, {1.0}, 10);
        else chart.add_value_by_index(index, 1.0);
        // Reached only if nothing was thrown; ADD_FAILURE itself does not throw, so the loop goes
        // on to the next combination.
        ADD_FAILURE() << "no error for index " << index;
      } catch (const ChartError& error) {
        EXPECT_EQ(error.code(), ChartError::SERIE_NOT_FOUND);
        EXPECT_EQ(error.what(), "Serie at index " + std::to_string(index) + " not found");
      }
    }
  }
  EXPECT_TRUE(cpu->get_values()->empty());
  EXPECT_TRUE(mem->get_values()->empty());

  // After four failed calls a valid index still finds its serie, and the value also reaches the y
  // axis.
  chart.add_value_by_index(1, 7.0);
  ASSERT_EQ(mem->get_values()->size(), 1u);
  EXPECT_EQ(mem->get_values()->last().value, 7.0);
  EXPECT_EQ(chart.config->y_axis->get_bounds()->get_upper(), 7.0);
}

TEST(ChartValues, ACollectionEndsNowWithoutValueAdded) {
  Chart chart(Config::create());
  auto serie = line_serie("unregistered", rgba(1, 0, 0, 1), 1);
  int added = 0;
  serie->signal_value_added().connect([&](double) { ++added; });

  // An empty collection leaves both the serie and the axis' bounds untouched.
  chart.add_unaware_timestamp_collection(serie, {}, 1000);
  EXPECT_TRUE(serie->get_values()->empty());
  EXPECT_FALSE(chart.config->y_axis->get_bounds()->has_upper());

  // The two clock readings enclose the call, so the newest timestamp can be checked without
  // knowing it exactly. The others follow backwards in steps of 1000 ms.
  const int64_t before = now_ms();
  chart.add_unaware_timestamp_collection(serie, {1, 2, 3}, 1000);
  const int64_t after = now_ms();
  const Glib::RefPtr<Values> values = serie->get_values();
  ASSERT_EQ(values->size(), 3u);
  EXPECT_GE(values->get(2).timestamp, before);
  EXPECT_LE(values->get(2).timestamp, after);
  EXPECT_EQ(values->get(2).timestamp - values->get(1).timestamp, 1000);
  EXPECT_EQ(values->get(1).timestamp - values->get(0).timestamp, 1000);
  EXPECT_EQ(values->get(0).value, 1);
  EXPECT_EQ(chart.config->y_axis->get_bounds()->get_lower(), 1);
  EXPECT_EQ(chart.config->y_axis->get_bounds()->get_upper(), 3);
  // The bounds grew to 1 and 3 without the signal. The serie was not added to the chart, so the
  // chart itself must have widened them.
  EXPECT_EQ(added, 0);
}

TEST(ChartValues, RefusesMissingArguments) {
  Chart chart(Config::create());
  LogCapture log;
  chart.add_serie({});
  chart.add_value({}, 1);
  chart.add_unaware_timestamp_collection({}, {1}, 1);
  chart.refresh_every(-1);
  // One message per refused call. The capture lives on, so the count of 5 below adds the missing
  // config to these four.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 4);

  Chart defaulted(nullptr);
  EXPECT_TRUE(defaulted.config) << "a missing config is replaced by a default one";
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 5);
}

// --- the widget in a window ---------------------------------------------------------

TEST(ChartWidget, SizeAllocationReachesTheConfigBeforeTheFrame) {
  auto config = Config::create();
  ShownChart shown(config, 400, 300);
  EXPECT_EQ(shown.drawn_width, 400);
  EXPECT_EQ(shown.drawn_height, 300);

  Gtk::Allocation allocation(0, 0, 123, 45);
  // No frame is drawn in between: the allocation alone has to update the config.
  shown.chart.size_allocate(allocation);
  EXPECT_EQ(config->get_width(), 123);
  EXPECT_EQ(config->get_height(), 45);
}

TEST(ChartWidget, RefreshEveryKeepsExactlyOneTimer) {
  ShownChart shown(Config::create());
  EXPECT_TRUE(shown.draws_again()) << "the default timer redraws";

  // Each call must drop what the one before set up. The interval in force at the end is 0, which
  // the refused -5 then has to leave running.
  for (const int ms : {1, 0, 1, 0}) shown.chart.refresh_every(ms);
  {
    LogCapture log;
    shown.chart.refresh_every(-5);
    EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1);
  }
  EXPECT_TRUE(shown.draws_again()) << "a refused interval keeps the running timer";

  // Had any of the short timers or frame callbacks survived, the widget would keep redrawing.
  shown.chart.refresh_every(600000);
  // Lets redraws that were already queued run out before counting. The new interval of ten minutes
  // cannot fire within the 700 ms spent here.
  iterate_for(200);
  const int settled = shown.draws();
  iterate_for(500);
  EXPECT_EQ(shown.draws(), settled);
}

TEST(ChartWidget, ToPngBeforeRealizationFailsAndWritesNothing) {
  TemporaryDirectory directory;
  const std::string file = directory.file("chart.png");
  Chart chart(Config::create());
  try {
    chart.to_png(file);
    ADD_FAILURE() << "no error before realization";
  } catch (const ChartError& error) {
    EXPECT_EQ(error.code(), ChartError::EXPORT_ERROR);
    EXPECT_EQ(error.what(), "Chart is not realized yet");
  }
  // The check must come before the file is opened, or an empty file would be left behind.
  EXPECT_FALSE(Glib::file_test(file, Glib::FILE_TEST_EXISTS));
}

TEST(ChartWidget, ToPngPassesTheWritersError) {
  TemporaryDirectory directory;
  ShownChart shown(Config::create());
  try {
    // The chart is shown first, so the call gets past the realization check and fails in the
    // writer instead.
    shown.chart.to_png(directory.file("missing/chart.png"));
    ADD_FAILURE() << "no error for a missing directory";
  } catch (const Glib::FileError& error) {
    EXPECT_EQ(error.code(), Glib::FileError::NO_SUCH_ENTITY);
  }
}

TEST(ChartWidget, TheSavedPngShowsWhatRenderPaints) {
  auto config = Config::create();
  // The clock lines and labels move with the clock between the two pictures.
  config->x_axis->labels->set_visible(false);
  config->x_axis->lines->set_visible(false);
  ShownChart shown(config, 320, 240);
  shown.chart.get_background()->set_color(rgba(0.2, 0.3, 0.1, 1));
  auto serie = line_serie("level", rgba(1, 0.5, 0, 1), 3);
  // The live chart paints this line the same at any moment, which lets two frames drawn at
  // different times be compared.
  hold(serie, 40);
  shown.chart.add_serie(serie);
  config->y_axis->update_bounds(100);
  ASSERT_TRUE(shown.draws_again());
  ASSERT_TRUE(shown.draws_again());

  TemporaryDirectory directory;
  const std::string file = directory.file("chart.png");
  shown.chart.to_png(file);
  const Glib::RefPtr<Gdk::Pixbuf> saved = Gdk::Pixbuf::create_from_file(file);
  ASSERT_EQ(saved->get_width(), 320);
  ASSERT_EQ(saved->get_height(), 240);

  Canvas rendered(320, 240);
  // Has to precede render: with other hinting options the axis and legend texts would differ from
  // those in the window.
  rendered.ctx->set_font_options(shown.font_options);
  shown.chart.render(rendered.ctx);
  const int channels = saved->get_n_channels();
  int differing = 0;
  for (int y = 0; y < 240; ++y) {
    // Rows are stepped by the rowstride, as a pixbuf may pad each row beyond width times channels.
    const guint8* row = saved->get_pixels() + y * saved->get_rowstride();
    for (int x = 0; x < 320; ++x) {
      const Canvas::Pixel expected = rendered.at(x, y);
      const guint8* got = row + x * channels;
      const int diff = std::max({std::abs(got[0] - expected.red), std::abs(got[1] - expected.green),
                                 std::abs(got[2] - expected.blue)});
      // The worst channel decides. Differences of up to 8 out of 255 pass, but no pixel may exceed
      // that.
      differing += diff > 8 ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

// Windows with a managed chart are built and deleted while the loop runs, with config and one
// serie shared by all of them. What a chart fails to release or disconnect shows afterwards in the
// reference counts or in the shared y axis.
TEST(ChartLifetime, AThousandChartsComeAndGoInARunningLoop) {
  auto config = Config::create();
  auto shared = line_serie("shared", rgba(1, 0, 0, 1), 1);
  shared->add(1);
  const Glib::RefPtr<Glib::MainContext> context = Glib::MainContext::get_default();
  for (int i = 0; i < 1000; ++i) {
    auto* window = new Gtk::Window();
    auto* chart = Gtk::make_managed<Chart>(config);
    // Cycles through the intervals 0, 1 and 2 ms, so timers are likely to be pending when the
    // window is deleted.
    chart->refresh_every(i % 3);
    chart->add_serie(shared);
    auto own = line_serie("own", rgba(0, 1, 0, 1), 1);
    chart->add_serie(own);
    chart->add_value(own, i);
    window->add(*chart);
    // One window in ten is shown; the others go away without ever having been on screen.
    if (i % 10 == 0) window->show_all();
    // At most three turns, and none that blocks, so charts are deleted at different stages of
    // their start-up.
    for (int turn = 0; turn < 3 && context->pending(); ++turn) context->iteration(false);
    // Deletes the managed chart along with the window.
    delete window;
  }
  iterate_for(100);  // a timer left behind would now fire into a freed chart

  EXPECT_EQ(config.use_count(), 1) << "every chart released the config";
  EXPECT_EQ(G_OBJECT(shared->gobj())->ref_count, 1u) << "every registry and legend released the serie";
  const double upper = config->y_axis->get_bounds()->get_upper();
  // The largest value so far is 999, so a registry still listening would raise the upper bound to
  // 1e6.
  shared->add(1e6);
  EXPECT_EQ(config->y_axis->get_bounds()->get_upper(), upper) << "no registry follows the serie any more";
}
