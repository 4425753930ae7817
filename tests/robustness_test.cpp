// The bad-input table of the README's "Robustness" section: one test per row.
#include <glibmm/fileutils.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.hpp"
#include <ondrel/chart/chart.hpp>
#include <ondrel/chart/chart_error.hpp>
#include "ink.hpp"
#include "log_capture.hpp"
#include "pixel_difference.hpp"
#include <ondrel/projection/points.hpp>
#include <ondrel/regions/region.hpp>
#include <ondrel/renderers/bar.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/line_area.hpp>
#include <ondrel/renderers/max_bound_line.hpp>
#include <ondrel/renderers/min_bound_line.hpp>
#include <ondrel/renderers/smooth_line.hpp>
#include <ondrel/renderers/smooth_line_area.hpp>
#include <ondrel/renderers/threshold_line.hpp>
#include <ondrel/static/static_chart.hpp>
#include <ondrel/static/static_line.hpp>
#include <ondrel/static/static_points.hpp>
#include <ondrel/style/path.hpp>
#include <ondrel/style/rgba.hpp>
#include "temporary_directory.hpp"

using namespace Ondrel;
using namespace Ondrel::Static;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::LogCapture;
using Ondrel::Testing::TemporaryDirectory;

namespace {

constexpr double kNan = NAN;
constexpr double kInf = INFINITY;

int64_t now_ms() { return g_get_real_time() / 1000; }

// 400 x 300, drawing area x 20..380 and y 20..240 (the legend row lies below it), two
// pixels per value unit: 50 is drawn at y 140.
std::shared_ptr<Config> layout() {
  auto config = Config::create();
  config->set_width(400);
  config->set_height(300);
  config->padding = {AutoPadding::NONE, 20, 20, 60, 20};
  // The 60 is the bottom padding: the area is 300 - 20 - 60 = 220 pixels high, and 220 / 110 gives
  // the two pixels per unit that the probed rows depend on.
  config->y_axis->fixed_max = 110;
  return config;
}

Glib::RefPtr<Serie> line_serie(const Glib::ustring& name, const Gdk::RGBA& color = rgba(1, 0, 0, 1)) {
  auto serie = Serie::create(name, Line::create(Values::create(64)));
  serie->set_main_color(color);
  // Four pixels wide, a line at y 140 covers rows 138 to 141, so a probe at row 140 reads solid
  // colour and one at row 130 reads the background.
  serie->get_line()->set_width(4);
  return serie;
}

// Stores `values` ten seconds apart, the last one now: at x 380, 320, 260, ... from the newest.
void hold(const Glib::RefPtr<Serie>& serie, const std::vector<double>& values) {
  // Read once, so the values are exactly ten seconds apart however long the loop takes. With 360
  // pixels for a minute, ten seconds are 60 pixels.
  const int64_t now = now_ms();
  for (std::size_t i = 0; i < values.size(); ++i) {
    serie->add_with_timestamp(values[i], now - 10000 * static_cast<int64_t>(values.size() - 1 - i));
  }
}

// NaN compares unequal to itself, so a stored NaN needs a case of its own.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::vector<double> stored(const Glib::RefPtr<Values>& values) {
  std::vector<double> out;
  // operator->() hands out the raw pointer; dereferencing it gives the container to loop over, in
  // the order of adding.
  for (const TimestampedValue& value : *values.operator->()) out.push_back(value.value);
  return out;
}

void expect_stored(const Glib::RefPtr<Values>& values, const std::vector<double>& expected) {
  const std::vector<double> actual = stored(values);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(same(actual[i], expected[i])) << "value " << i;
}

bool is_red(const Canvas::Pixel& p) { return p.red > 200 && p.green < 60 && p.blue < 60 && p.alpha == 255; }
bool is_blue(const Canvas::Pixel& p) { return p.red < 60 && p.green < 60 && p.blue > 200 && p.alpha == 255; }

// What two frames drawn on one canvas left: the picture and the lines logged at message level.
struct Frames {
  Canvas canvas;
  std::vector<std::string> messages;
};

// Draws `render` twice on a fresh canvas, as two frames of a window: the context must
// stay sound and no warning be logged, nor a critical beyond `criticals`.
template <typename Render>
Frames two_frames(Render render, int width = 400, int height = 300, int criticals = 0) {
  Frames frames{Canvas(width, height), {}};
  LogCapture log;
  // The second frame starts from whatever the first left behind in the chart and on the context,
  // which a single frame could not show.
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_TRUE(render(frames.canvas.ctx));
    EXPECT_EQ(cairo_status(frames.canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS) << "frame " << frame;
  }
  EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING), 0);
  // The capture covers both frames, so the expected number of criticals is the total for the two,
  // not a number per frame.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), criticals);
  frames.messages = log.messages(G_LOG_LEVEL_MESSAGE);
  return frames;
}

// A smoothed renderer following its curve through the band from 30 to 70.
template <typename Smooth>
Glib::RefPtr<Smooth> smooth_with_region() {
  Glib::RefPtr<Smooth> renderer = Smooth::create(Values::create(64));
  // The band contains 50, the value many of the tests hold, so the curve really runs inside it and
  // the region has something to draw.
  renderer->set_region(Region::between(30, 70));
  return renderer;
}

// A chart with a red line on blue, and the other renderers on their own chart, all fed the same values.
class Scene {
public:
  // The series are members with default initializers, so they exist by the time this body runs,
  // although they are declared after the charts. The bound lines are built from the area's serie
  // and share its buffer, which makes seven series on the second chart but only four buffers to
  // fill.
  Scene() : chart(layout()), others(layout()) {
    chart.get_background()->set_color(rgba(0, 0, 1, 1));
    chart.add_serie(line);
    for (const Glib::RefPtr<Serie>& serie : fed_others) others.add_serie(serie);
    others.add_serie(Serie::create("lowest", MinBoundLine::from_serie(fed_others[0])));
    others.add_serie(Serie::create("highest", MaxBoundLine::from_serie(fed_others[0])));
    others.add_serie(Serie::create("threshold", ThresholdLine::create(50)));
  }

  void hold(const std::vector<double>& values) {
    ::hold(line, values);
    // The bound lines get no values here: they read the area's buffer, and feeding them too would
    // store the values twice.
    for (const Glib::RefPtr<Serie>& serie : fed_others) ::hold(serie, values);
  }

  // Two frames of each chart; returns the line chart's picture.
  Canvas frames(int criticals_per_chart = 0) {
    two_frames([this](const auto& ctx) { return others.render(ctx); }, 400, 300, criticals_per_chart);
    return two_frames([this](const auto& ctx) { return chart.render(ctx); }, 400, 300, criticals_per_chart).canvas;
  }

  // Every serie of both charts.
  std::vector<Glib::RefPtr<Serie>> all() const {
    std::vector<Glib::RefPtr<Serie>> series;
    for (const Glib::RefPtr<Serie>& serie : *chart.series.operator->()) series.push_back(serie);
    for (const Glib::RefPtr<Serie>& serie : *others.series.operator->()) series.push_back(serie);
    return series;
  }

  void expect_stored(const std::vector<double>& values) {
    ::expect_stored(line->get_values(), values);
    for (const Glib::RefPtr<Serie>& serie : fed_others) ::expect_stored(serie->get_values(), values);
  }

  Chart chart;
  Chart others;
  Glib::RefPtr<Serie> line = line_serie("line");
  std::vector<Glib::RefPtr<Serie>> fed_others = {
      Serie::create("area", LineArea::create(Values::create(64))),
      Serie::create("bars", Bar::create(Values::create(64))),
      Serie::create("smooth", smooth_with_region<SmoothLine>()),
      Serie::create("smooth area", smooth_with_region<SmoothLineArea>()),
  };
};

// Runs the default main context until `done` holds, or for at most `ms` milliseconds.
bool iterate_until(const std::function<bool()>& done, unsigned ms = 5000) {
  bool expired = false;
  // The assignment makes expired true and the negation returns false, which tells the timeout not
  // to fire again. The timer also wakes the blocking iteration below, which could otherwise wait
  // forever on an idle loop.
  sigc::connection deadline = Glib::signal_timeout().connect([&expired] { return !(expired = true); }, ms);
  while (!done() && !expired) Glib::MainContext::get_default()->iteration(true);
  // The timer's slot refers to a local variable, so it must be gone before the function returns.
  deadline.disconnect();
  // Asked once more, so a condition met by the very event that ended the wait still counts.
  return done();
}

// A chart in a window on screen that has drawn once, counting its frames.
class ShownChart {
public:
  // The window takes the chart over as a managed child, so destroying the window destroys the
  // chart too and the reference needs no cleanup of its own.
  ShownChart() : chart(*Gtk::make_managed<Chart>(layout())) {
    window.set_default_size(400, 300);
    window.add(chart);
    // Connected before the default handler; the comma expression counts the frame and then returns
    // false, so the chart's own drawing still runs.
    chart.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>&) { return ++draws, false; }, false);
    window.show_all();
    EXPECT_TRUE(iterate_until([this] { return draws > 0; }));
  }

  bool draws_again(int frames = 1) {
    // Measured from the frames already counted, so an earlier frame cannot satisfy the wait.
    const int until = draws + frames;
    return iterate_until([&] { return draws >= until; });
  }

  Gtk::Window window;
  Chart& chart;
  int draws = 0;
};

// A category chart on the usual layout with one line serie.
class CategoryScene {
public:
  // Members are built in the order they are declared: config exists before the chart that receives
  // it, and serie before this body adds it. Declaring the chart above config would hand it a
  // pointer not yet constructed.
  explicit CategoryScene(std::vector<Glib::ustring> names, int width = 400) : chart(config) {
    config->set_width(width);
    chart.set_categories(std::make_shared<std::vector<Glib::ustring>>(std::move(names)));
    chart.add_serie(serie);
  }

  Frames frames() {
    return two_frames([this](const auto& ctx) { return chart.render(ctx); }, config->get_width());
  }

  // Where the renderer places each stored value.
  Glib::RefPtr<StaticPoints> points() const { return StaticPoints::create(serie->get_values(), config); }

  std::shared_ptr<Config> config = layout();
  StaticChart chart;
  Glib::RefPtr<StaticSerie> serie = StaticSerie::create("visits", StaticLine::create(StaticValues::create()));
};

// Returns a fixed text when nothing is thrown, so that a lookup that unexpectedly succeeds shows
// up as a readable mismatch.
std::string lookup_message(const std::function<void()>& lookup) {
  try {
    lookup();
  } catch (const ChartError& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace

// --- values ---------------------------------------------------------------------------

TEST(Robustness, NanValue) {
  Scene scene;
  // The five values lie at x 140, 200, 260, 320 and 380, with NaN at 260. The gap removes both
  // segments that touch it: x 170 lies on the first segment, which stays whole, 230 on a missing
  // one and 350 on the last.
  scene.hold({50, 50, kNan, 50, 50});
  const Canvas canvas = scene.frames();
  scene.expect_stored({50, 50, kNan, 50, 50});
  EXPECT_EQ(scene.chart.config->y_axis->get_bounds()->get_upper(), 50) << "the axis does not follow NaN";
  EXPECT_TRUE(is_red(canvas.at(170, 140))) << "before the gap";
  EXPECT_TRUE(is_blue(canvas.at(230, 140))) << "the gap";
  EXPECT_TRUE(is_red(canvas.at(350, 140))) << "after the gap";
}

TEST(Robustness, InfiniteValues) {
  for (const double bad : {kInf, -kInf}) {
    SCOPED_TRACE(bad);
    Scene scene;
    scene.hold({50, 50, bad, 50, 50});
    const Canvas canvas = scene.frames();
    scene.expect_stored({50, 50, bad, 50, 50});
    // Infinity breaks the line at the same places as NaN, and the bounds must stay at 50 on both
    // sides, since an infinite bound would leave no usable scale.
    EXPECT_EQ(scene.chart.config->y_axis->get_bounds()->get_upper(), 50);
    EXPECT_EQ(scene.chart.config->y_axis->get_bounds()->get_lower(), 50);
    EXPECT_TRUE(is_red(canvas.at(170, 140)));
    EXPECT_TRUE(is_blue(canvas.at(230, 140)));
    EXPECT_TRUE(is_red(canvas.at(350, 140)));
  }
}

TEST(Robustness, HugeValues) {
  for (const double huge : {1e308, -1e308}) {
    SCOPED_TRACE(huge);
    Scene scene;
    // With the maximum no longer fixed at 110 the axis has to scale itself to the huge value,
    // which is the calculation under test.
    scene.chart.config->y_axis->fixed_max.reset();
    scene.hold({50, huge, 50});
    scene.frames();
    scene.expect_stored({50, huge, 50});
    const YAxis& axis = *scene.chart.config->y_axis;
    EXPECT_EQ(huge > 0 ? axis.get_bounds()->get_upper() : axis.get_bounds()->get_lower(), huge);
    // A pixel height divided by a range near 1e308 is a tiny ratio, which must not end as zero or
    // NaN, as positions are derived from it.
    EXPECT_TRUE(std::isfinite(axis.get_ratio()) && axis.get_ratio() > 0);
    EXPECT_LE(axis.ticks.values.size(), YAxis::kMaxTicks);
    // The axis reaches out to either value, which is drawn like any other: 1e308 near
    // the top, -1e308 near the bottom edge, under the 50s.
    const Glib::RefPtr<Points> points = Points::create(scene.line->get_values(), scene.chart.config);
    const Point& point = points->get(1);
    ASSERT_FALSE(is_gap(point));
    if (huge > 0) {
      EXPECT_GE(point.y, 20);
      EXPECT_LT(point.y, 140);
    } else {
      EXPECT_GT(point.y, points->get(0).y);
      EXPECT_LE(point.y, scene.chart.config->boundaries().y.max);
    }
  }
}

TEST(Robustness, DenormalValues) {
  Scene scene;
  // 5e-324 is the smallest positive double; FLT_MIN / 16 is denormal only as a float. The values
  // lie at x 140 to 380, so x 290 is halfway between the second and third tiny one, and row 238 is
  // the top row of a 4-pixel line centred on y 240.
  scene.hold({50, 5e-324, -5e-324, FLT_MIN / 16, 50});
  const Canvas canvas = scene.frames();
  scene.expect_stored({50, 5e-324, -5e-324, FLT_MIN / 16, 50});
  EXPECT_TRUE(is_red(canvas.at(290, 238))) << "drawn on the 0 line, the bottom edge";
  const Glib::RefPtr<Points> points = Points::create(scene.line->get_values(), scene.chart.config);
  // Exact equality holds because the tiny offsets vanish when subtracted from 240.
  for (std::size_t i : {1u, 2u, 3u}) EXPECT_EQ(points->get(i).y, 240) << i;

  // Alone, a denormal cannot scale the axis: it keeps its ratio.
  Chart alone(Config::create());
  auto serie = line_serie("tiny");
  alone.add_serie(serie);
  hold(serie, {5e-324});
  two_frames([&](const auto& ctx) { return alone.render(ctx); });
  EXPECT_EQ(alone.config->y_axis->get_ratio(), 1);
  expect_stored(serie->get_values(), {5e-324});
}

TEST(Robustness, BufferCapacityZeroOrNegative) {
  for (const int capacity : {0, -1}) {
    SCOPED_TRACE(capacity);
    Glib::RefPtr<Values> values;
    {
      // The capture closes with this block, so the warning about the capacity is counted apart
      // from the checks made while rendering.
      LogCapture log;
      values = Values::create(capacity);
      EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING), 1);
      EXPECT_TRUE(log.contains(G_LOG_LEVEL_WARNING, "capacity " + std::to_string(capacity) + " is below 1"));
    }
    EXPECT_EQ(values->get_buffer_size(), 1);
    Chart chart(layout());
    auto serie = Serie::create("one", Line::create(values));
    chart.add_serie(serie);
    hold(serie, {1, 2, 3});
    two_frames([&](const auto& ctx) { return chart.render(ctx); });
    expect_stored(values, {3});
    // The single slot holds just the newest value, but the bounds still remember 1, which has been
    // pushed out.
    EXPECT_EQ(values->get_bounds()->get_lower(), 1);
    EXPECT_EQ(values->get_bounds()->get_upper(), 3);
  }
}

TEST(Robustness, TimestampsFarInTheFutureAndThePast) {
  Scene scene;
  scene.hold({50, 50});
  const int64_t now = now_ms();
  // Future and past alternate, and the clamped positions expected below follow the same order.
  // 1000000000000 ms is a little under 32 years.
  const int64_t far[] = {INT64_MAX, INT64_MIN, now + 1000000000000, now - 1000000000000};
  for (const int64_t timestamp : far) {
    scene.line->add_with_timestamp(40, timestamp);
    for (const Glib::RefPtr<Serie>& serie : scene.fed_others) serie->add_with_timestamp(40, timestamp);
  }
  const Canvas canvas = scene.frames();
  scene.expect_stored({50, 50, 40, 40, 40, 40});
  const Glib::RefPtr<Values> values = scene.line->get_values();
  // INT64_MAX has no exact double, so the expected number must go through the same conversion as
  // the stored timestamp.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(values->get(2 + i).timestamp, static_cast<double>(far[i])) << i;

  // Each value lies where its age puts it: far ones are clamped well outside the drawing
  // area, the present ones keep their places and are drawn.
  const Glib::RefPtr<Points> points = Points::create(values, scene.chart.config);
  // The clock moves on between storing and projecting; at 6 pixels a second the tolerance of 1
  // pixel covers about 160 ms.
  EXPECT_NEAR(points->get(0).x, 320, 1);
  EXPECT_NEAR(points->get(1).x, 380, 1);
  const double clamped[] = {Points::kMaxCoordinate, -Points::kMaxCoordinate, Points::kMaxCoordinate,
                            -Points::kMaxCoordinate};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(points->get(2 + i).x, clamped[i]) << i;
  EXPECT_TRUE(is_red(canvas.at(350, 140)));
}

// --- categories -----------------------------------------------------------------------

TEST(Robustness, NoCategory) {
  CategoryScene scene({});
  scene.serie->add("mon", 30);
  scene.serie->add("tue", 50);
  // A chart logs one message per category name it draws, so the message count tells how many names
  // were drawn.
  EXPECT_TRUE(scene.frames().messages.empty()) << "no name drawn";
  ASSERT_EQ(scene.serie->get_values()->size(), 2u);
  const Glib::RefPtr<StaticPoints> points = scene.points();
  for (const Point& point : *points.operator->()) EXPECT_EQ(point.x, 20) << "at the left edge";
}

TEST(Robustness, OneCategory) {
  CategoryScene scene({"mon"});
  scene.serie->add("mon", 30);
  scene.serie->add("tue", 50);
  EXPECT_EQ(scene.frames().messages.size(), 2u) << "the one name, drawn in each frame";
  // tue is not among the categories, yet its value is stored and placed at the left edge, next to
  // the one of the only category, which has no second name to be spaced from.
  ASSERT_EQ(scene.serie->get_values()->size(), 2u);
  const Glib::RefPtr<StaticPoints> points = scene.points();
  for (const Point& point : *points.operator->()) EXPECT_EQ(point.x, 20) << "at the left edge";
}

TEST(Robustness, ThreeHundredCategories) {
  std::vector<Glib::ustring> names;
  for (int i = 0; i < 300; ++i) names.push_back("c" + std::to_string(i));
  // A drawing area 960 pixels wide puts them 3 pixels apart; one of 160, 0 apart.
  for (const auto& [width, spacing] : {std::pair<int, double>{1000, 3}, {200, 0}}) {
    SCOPED_TRACE(width);
    CategoryScene scene(names, width);
    // Adding them backwards separates storing order from category order: the value stored first
    // belongs to c299 and must lie at 20 + 3 * 299 = 917.
    for (int i = 299; i >= 0; --i) scene.serie->add(names[static_cast<std::size_t>(i)], i % 50);
    EXPECT_EQ(scene.frames().messages.size(), 600u) << "every name, in each frame";
    const Glib::RefPtr<StaticPoints> points = scene.points();
    ASSERT_EQ(points->size(), 300u);
    for (std::size_t k = 0; k < 300; ++k) EXPECT_EQ(points->get(k).x, 20 + spacing * (299 - k)) << k;
  }
}

// --- names ----------------------------------------------------------------------------

TEST(Robustness, EmptyNames) {
  Scene scene;
  scene.line->set_name("");
  // This serie gets no values; it is there for its legend entry, which shows where the empty name
  // before it ended.
  auto cpu = line_serie("cpu", rgba(0, 1, 0, 1));
  scene.chart.add_serie(cpu);
  scene.hold({50, 50});
  const Canvas canvas = scene.frames();
  EXPECT_EQ(scene.chart.series->get_by_name(""), scene.line);
  const BoundingBox legend = scene.chart.get_legend()->get_bounding_box();
  EXPECT_TRUE(is_red(canvas.at(20 + 7, static_cast<int>(legend.y) + 5))) << "the square of the empty name";
  // An entry takes 35 pixels besides its text, so after an empty name the second square starts at
  // x 55, and 7 pixels further is inside it.
  const Canvas::Pixel next = canvas.at(20 + 35 + 7, static_cast<int>(legend.y) + 5);
  EXPECT_EQ(next.green, 255) << "the next entry follows at the gap after no text";
  scene.expect_stored({50, 50});

  CategoryScene categories({"a", ""});
  categories.serie->add("", 30);
  categories.frames();
  EXPECT_EQ(categories.points()->get(0).x, 380) << "at the category of that name";
}

TEST(Robustness, NamesWithPercentSigns) {
  Scene scene;
  // As a printf format, %n would write through an argument that does not exist; the name has to
  // travel as plain text.
  scene.line->set_name("%s%n%d");
  scene.hold({50, 50});
  const Canvas canvas = scene.frames();
  EXPECT_TRUE(is_red(canvas.at(350, 140)));
  EXPECT_EQ(scene.chart.series->get_by_name("%s%n%d"), scene.line);
  EXPECT_EQ(lookup_message([&] { scene.chart.series->get_by_name("%s%n%x"); }), "Serie with name %s%n%x not found");

  CategoryScene categories({"%s", "%n%d"});
  categories.serie->add("%n%d", 30);
  const std::vector<std::string> messages = categories.frames().messages;
  // Two names in two frames make four messages; the one at index 1 belongs to the second name of
  // the first frame.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_NE(messages[1].find("Display %n%d at "), std::string::npos) << "the name is data, not a format";
  EXPECT_EQ(categories.points()->get(0).x, 380);
}

TEST(Robustness, NamesNotValidUtf8) {
  // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, and Glib::ustring takes them without
  // checking, so the bad name reaches the drawing code.
  const Glib::ustring invalid = std::string("a\xff\xfe", 3);
  Scene scene;
  scene.line->set_name(invalid);
  scene.hold({50, 50});
  const Canvas canvas = scene.frames();
  EXPECT_TRUE(is_red(canvas.at(350, 140))) << "the legend no longer ends the frame before the series";
  EXPECT_EQ(scene.chart.series->get_by_name(invalid), scene.line) << "found by its bytes";
  scene.expect_stored({50, 50});

  CategoryScene categories({"x", invalid});
  categories.serie->add(invalid, 30);
  categories.frames();
  EXPECT_EQ(categories.points()->get(0).x, 380);
}

TEST(Robustness, UnitAndFontFaceNotValidUtf8) {
  const Glib::ustring invalid = std::string("\xff%s", 3);
  Scene scene;
  scene.chart.config->y_axis->set_unit(invalid);
  scene.chart.config->y_axis->labels->get_font()->set_face(invalid);
  scene.chart.config->x_axis->labels->get_font()->set_face(invalid);
  scene.hold({50, 50});
  const Canvas canvas = scene.frames();
  EXPECT_TRUE(is_red(canvas.at(350, 140))) << "the labels no longer end the frame before the series";
  EXPECT_EQ(scene.chart.config->y_axis->get_unit(), invalid) << "kept as given";
  scene.expect_stored({50, 50});
}

// --- PNG export and export_to --------------------------------------------------------

namespace {

// A shown chart holding "kept" at 50, 50, and a fresh folder to write into.
struct ExportScene {
  // The serie is added once the window is up. Members are destroyed in reverse order, so the
  // folder goes last, after the chart that writes into it.
  ExportScene() {
    shown.chart.add_serie(serie);
    hold(serie, {50, 50});
  }

  // `write` fails with a Glib::FileError of `code`.
  static void expect_file_error(const std::function<void()>& write, Glib::FileError::Code code) {
    try {
      write();
      ADD_FAILURE() << "no error";
    } catch (const Glib::FileError& error) {
      EXPECT_EQ(error.code(), code) << error.what();
    }
  }

  // `write` fails with ChartError EXPORT_ERROR.
  static void expect_export_error(const std::function<void()>& write) {
    try {
      write();
      ADD_FAILURE() << "no error";
    } catch (const ChartError& error) {
      EXPECT_EQ(error.code(), ChartError::EXPORT_ERROR) << error.what();
    }
  }

  std::string path(const std::string& name) const { return Ondrel::Testing::child_path(directory.path(), name); }
  // The directory is opened twice; begin equals end only when there is no entry, and the entries .
  // and .. are not listed.
  bool folder_is_empty() const { return Glib::Dir(directory.path()).begin() == Glib::Dir(directory.path()).end(); }

  // The frames still draw and the values stay stored.
  void expect_unharmed() {
    EXPECT_TRUE(shown.draws_again());
    expect_stored(serie->get_values(), {50, 50});
  }

  TemporaryDirectory directory;
  ShownChart shown;
  Glib::RefPtr<Serie> serie = line_serie("kept");
};

}  // namespace

TEST(Robustness, ToPngToAnUnwritablePath) {
  ExportScene scene;
  const std::string file = scene.path("file");
  Glib::file_set_contents(file, "not a directory");
  // A regular file in the place of a folder fails with NOT_DIRECTORY for root as well, unlike a
  // folder with its permissions removed.
  scene.expect_file_error([&] { scene.shown.chart.to_png(Ondrel::Testing::child_path(file, "chart.png")); },
                          Glib::FileError::NOT_DIRECTORY);
  // /dev/full opens normally and fails on writing, so this covers an error that shows up only
  // after the file is open.
  scene.expect_file_error([&] { scene.shown.chart.to_png("/dev/full"); }, Glib::FileError::NO_SPACE_LEFT);
  EXPECT_EQ(Glib::file_get_contents(file), "not a directory");
  scene.expect_unharmed();
}

TEST(Robustness, ToPngToADirectory) {
  ExportScene scene;
  scene.expect_file_error([&] { scene.shown.chart.to_png(scene.directory.path()); }, Glib::FileError::IS_DIRECTORY);
  EXPECT_TRUE(Glib::file_test(scene.directory.path(), Glib::FILE_TEST_IS_DIR));
  EXPECT_TRUE(scene.folder_is_empty()) << "nothing written into it";
  scene.expect_unharmed();
}

TEST(Robustness, ExportToAnUnwritableFolder) {
  ExportScene scene;
  const std::string file = scene.path("file");
  Glib::file_set_contents(file, "not a directory");
  // One case per file type, each with a different reason to fail, so that the code of the
  // underlying file error is seen to come through.
  const struct {
    std::string path;
    Glib::FileError::Code code;
  } cases[] = {
      {"/sys/ondrel-chart.png", Glib::FileError::ACCESS_DENIED},  // closed even to root
      {Ondrel::Testing::child_path(file, "chart.svg"), Glib::FileError::NOT_DIRECTORY},
      {scene.path("missing/chart.pdf"), Glib::FileError::NO_SUCH_ENTITY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    scene.expect_file_error([&] { scene.shown.chart.export_to(c.path, 320, 240); }, c.code);
  }
  EXPECT_EQ(Glib::file_get_contents(file), "not a directory");
  EXPECT_EQ(std::distance(Glib::Dir(scene.directory.path()).begin(), Glib::Dir(scene.directory.path()).end()), 1)
      << "no temporary file left";
  scene.expect_unharmed();
}

TEST(Robustness, ExportWithAnUnknownExtension) {
  ExportScene scene;
  for (const char* name : {"chart.bmp", "chart", "chart.PNG.old"}) {
    SCOPED_TRACE(name);
    scene.expect_export_error([&] { scene.shown.chart.export_to(scene.path(name), 320, 240); });
  }
  EXPECT_TRUE(scene.folder_is_empty());
  scene.expect_unharmed();
}

TEST(Robustness, ExportAtZeroOrNegativeSize) {
  ExportScene scene;
  const int width = scene.shown.chart.config->get_width();
  for (const auto& size : {std::pair{0, 240}, std::pair{320, 0}, std::pair{-1, 240}, std::pair{320, INT32_MIN}}) {
    SCOPED_TRACE(testing::Message() << size.first << " x " << size.second);
    scene.expect_export_error([&] { scene.shown.chart.export_to(scene.path("chart.png"), size.first, size.second); });
  }
  EXPECT_TRUE(scene.folder_is_empty());
  EXPECT_EQ(scene.shown.chart.config->get_width(), width) << "the chart keeps its size";
  scene.expect_unharmed();
}

// --- the refresh timer and lifetimes ---------------------------------------------------

TEST(Robustness, RefreshEveryZero) {
  ShownChart shown;
  auto serie = line_serie("kept");
  shown.chart.add_serie(serie);
  hold(serie, {50, 50});
  shown.chart.refresh_every(0);
  EXPECT_TRUE(shown.draws_again(10)) << "a frame on every tick of the frame clock";
  expect_stored(serie->get_values(), {50, 50});
}

TEST(Robustness, RefreshEveryNegative) {
  ShownChart shown;
  auto serie = line_serie("kept");
  shown.chart.add_serie(serie);
  hold(serie, {50, 50});
  // A running timer is needed first: a refused interval must leave it in place instead of stopping
  // it.
  shown.chart.refresh_every(20);
  {
    LogCapture log;
    shown.chart.refresh_every(-1);
    shown.chart.refresh_every(INT32_MIN);
    EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 2);
  }
  EXPECT_TRUE(shown.draws_again(3)) << "the 20 ms timer keeps running";
  expect_stored(serie->get_values(), {50, 50});
}

TEST(Robustness, ChartDestroyedWhileItsTimerRuns) {
  auto serie = line_serie("survivor");
  hold(serie, {50, 50});
  // 1 uses a millisecond timer and 0 the frame clock, two different callbacks that both have to go
  // with the chart.
  for (const int ms : {1, 0}) {
    SCOPED_TRACE(ms);
    auto* window = new Gtk::Window();
    auto* chart = Gtk::make_managed<Chart>(layout());
    chart->add_serie(serie);
    chart->refresh_every(ms);
    int draws = 0;
    chart->signal_draw().connect([&draws](const Cairo::RefPtr<Cairo::Context>&) { return ++draws, false; }, false);
    window->add(*chart);
    window->show_all();
    ASSERT_TRUE(iterate_until([&] { return draws >= 3; }));
    delete window;  // the chart goes with it, its timer still installed
    // A timer or frame callback left behind would now call into the freed chart.
    iterate_until([] { return false; }, 100);
  }
  // One reference is the local variable's; a higher count would mean that something of the
  // destroyed chart still keeps the serie alive.
  EXPECT_EQ(G_OBJECT(serie->gobj())->ref_count, 1u) << "no chart part holds the serie any more";
  expect_stored(serie->get_values(), {50, 50});
  Chart next(layout());
  next.add_serie(serie);
  const Canvas canvas = two_frames([&](const auto& ctx) { return next.render(ctx); }).canvas;
  EXPECT_TRUE(is_red(canvas.at(350, 140))) << "the serie draws in another chart";
}

// --- styles and layouts ---------------------------------------------------------------

TEST(Robustness, LineWidthsOutsideTheLimits) {
  const double bad_widths[] = {kNan, kInf, -kInf, -1, 1e15, Path::kMaxWidth * 2};
  for (const double bad : bad_widths) {
    SCOPED_TRACE(bad);
    Scene scene;
    // With the axis fixed at 110, the first two values lie far above the area while the 50s keep y
    // 140, from x 260 to 380.
    scene.hold({1e308, 1e300, 50, 50, 50});
    {
      LogCapture log;
      for (const Glib::RefPtr<Serie>& serie : scene.all()) serie->get_line()->set_width(bad);
      scene.chart.config->y_axis->lines->set_width(bad);
      // The single serie of one chart and the seven of the other, plus the grid lines, make nine
      // refusals.
      EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), static_cast<int>(scene.all().size()) + 1);
    }
    const Canvas canvas = scene.frames();
    EXPECT_EQ(scene.line->get_line()->get_width(), 4) << "the previous width stays";
    EXPECT_TRUE(is_red(canvas.at(350, 140)));
    EXPECT_TRUE(is_blue(canvas.at(350, 130))) << "drawn 4 pixels wide";
    scene.expect_stored({1e308, 1e300, 50, 50, 50});
  }

  // The reported abort: an infinite width on a serie with extreme values, in a shown window.
  ShownChart shown;
  auto serie = line_serie("extreme");
  shown.chart.add_serie(serie);
  hold(serie, {1e308, -1e308, 50, 1e300});
  {
    LogCapture log;
    serie->get_line()->set_width(kInf);
    serie->get_line()->property_width() = 1e15;
    EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 2);
  }
  // A new capture, since the two criticals above are expected and must not count against the
  // frames.
  LogCapture log;
  EXPECT_TRUE(shown.draws_again(3));
  EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING) + log.count(G_LOG_LEVEL_CRITICAL), 0);
  EXPECT_EQ(serie->get_line()->get_width(), 4);
}

TEST(Robustness, DashesCairoRejects) {
  // Cairo puts a context into an error state over a negative length or lengths that are all zero,
  // and later drawing on it then does nothing. NaN and infinite lengths and a NaN offset have to
  // be refused along with them.
  const Dash refused[] = {{{-1, 2}, 0}, {{0, 0}, 0}, {{kNan, 2}, 0}, {{kInf, 2}, 0}, {{4, 2}, kNan}};
  for (const Dash& bad : refused) {
    SCOPED_TRACE(testing::PrintToString(bad.dashes));
    Scene scene;
    scene.hold({50, 50, 50});
    for (const Glib::RefPtr<Serie>& serie : scene.all()) serie->get_line()->dash = bad;
    for (const auto& axis_style : {scene.chart.config->y_axis->lines, scene.chart.config->x_axis->lines,
                                   scene.chart.config->y_axis->axis, scene.others.config->y_axis->lines}) {
      axis_style->dash = bad;
    }
    // Each refused pattern is reported once, by the first frame that uses it: the line's
    // and three grid styles on the line chart, and each serie's and one grid style on the other.
    Frames frames = two_frames([&](const auto& ctx) { return scene.chart.render(ctx); }, 400, 300, 4);
    two_frames([&](const auto& ctx) { return scene.others.render(ctx); }, 400, 300,
               static_cast<int>(scene.others.series->size()) + 1);
    EXPECT_TRUE(is_red(frames.canvas.at(350, 140))) << "the line is drawn, solid";
    EXPECT_TRUE(is_red(frames.canvas.at(300, 140)));
    scene.expect_stored({50, 50, 50});
    EXPECT_EQ(scene.line->get_line()->dash->dashes.size(), bad.dashes.size()) << "the field keeps what was written";
  }
}

TEST(Robustness, DashedLineThroughAFarValue) {
  // A value a hundred billion times over the fixed axis lies millions of pixels above the
  // area; Cairo would lay a dash every seven pixels of the way there and back.
  auto config = layout();
  const int64_t now = now_ms();
  // A fixed end of the view makes the positions independent of the clock, so the two pictures
  // compared below show the values at the same places.
  config->view.end = static_cast<double>(now);
  auto values = Values::create(8);
  const double held[] = {50, 60, 1e13, 40, 55, 1e13, 45, 50};
  // The values run from x -40 to 380 in steps of 60, which puts the far ones at 80 and 260.
  for (int i = 0; i < 8; ++i) values->add({static_cast<double>(now - 10000 * (7 - i)), held[i]});
  auto line = Line::create(values);
  auto smooth = SmoothLine::create(values);
  const std::vector<std::pair<const char*, Glib::RefPtr<SerieRenderer>>> renderers{{"line", line},
                                                                                  {"smoothed", smooth}};
  for (const auto& [name, renderer] : renderers) {
    SCOPED_TRACE(name);
    renderer->get_line()->set_width(2);
    renderer->get_line()->dash = Dash{{4, 3}, 0};
    Canvas drawn(400, 300);
    renderer->draw(drawn.ctx, config);
    EXPECT_EQ(cairo_status(drawn.ctx->cobj()), CAIRO_STATUS_SUCCESS);
    const std::optional<Ondrel::Testing::InkBox> ink = Ondrel::Testing::ink_box(drawn, 0, 0, 399, 299);
    ASSERT_TRUE(ink);
    EXPECT_LE(ink->x0, 20);
    EXPECT_GE(ink->x1, 370);
    EXPECT_EQ(ink->y0, 0) << "the spikes leave through the top";
    // The reference picture: the path goes to Cairo in one stroke, the far stretch included, which
    // gives the dash phase the renderer has to match.
    Canvas exact(400, 300);
    const Glib::RefPtr<Points> points = Points::create(values, config);
    if (renderer == line) {
      line->draw_line(points, exact.ctx, config);
    } else {
      smooth->draw_smooth_line(points, exact.ctx, config);
    }
    exact.ctx->stroke();
    // Every dash in sight where it would be: a dash out of phase would differ by full
    // strength. Cairo measures a curve's dashes along its own pieces, which a flattening
    // of ours matches to about a quarter of a pixel.
    const Ondrel::Testing::Difference d = Ondrel::Testing::difference(drawn, exact);
    // A wrong phase would show up as a difference near 255. 8 allows for rounding on straight
    // segments, 80 for the quarter-pixel drift on curves, as 255 / 4 is about 64.
    EXPECT_LE(d.largest, renderer == line ? 8 : 80);
  }
  // The areas fill under the whole path, the stretch out of sight included.
  for (const Glib::RefPtr<SerieRenderer>& area :
       {Glib::RefPtr<SerieRenderer>(LineArea::create(values)), Glib::RefPtr<SerieRenderer>(SmoothLineArea::create(values))}) {
    area->get_line()->dash = Dash{{4, 3}, 0};
    Canvas drawn(400, 300);
    area->draw(drawn.ctx, config);
    EXPECT_EQ(cairo_status(drawn.ctx->cobj()), CAIRO_STATUS_SUCCESS);
    // The spike at x 260 falls towards 45 at x 320, so x 262 near the top is still under it; at x
    // 330 the line is near y 148 and row 200 lies below.
    EXPECT_GT(drawn.at(262, 10).alpha, 0) << "the fill reaches up the spike";
    EXPECT_GT(drawn.at(330, 200).alpha, 0) << "and lies under the line beside it";
  }
  expect_stored(values, {50, 60, 1e13, 40, 55, 1e13, 45, 50});
}

TEST(Robustness, ColoursWithNanComponents) {
  const Gdk::RGBA nan_red = rgba(kNan, 0, 0, 1);
  Scene scene;
  scene.hold({50, 50, 50});
  for (const Glib::RefPtr<Serie>& serie : scene.all()) serie->set_main_color(nan_red);
  for (Chart* chart : {&scene.chart, &scene.others}) {
    chart->get_grid()->set_main_color(nan_red);
    chart->config->y_axis->lines->set_color(nan_red);
    chart->config->x_axis->labels->get_font()->set_color(nan_red);
    chart->get_legend()->labels->get_font()->set_color(nan_red);
  }
  for (const char* name : {"smooth", "smooth area"}) {
    // Both renderers are SmoothLines, the area by inheritance; a failed cast would give a null
    // pointer, which the next line uses.
    auto smooth = Glib::RefPtr<SmoothLine>::cast_dynamic(scene.others.series->get_by_name(name)->get_renderer());
    smooth->get_region()->set_line_color(nan_red);
    smooth->get_region()->set_area_color(nan_red);
  }
  Canvas canvas = scene.frames();
  EXPECT_TRUE(is_blue(canvas.at(350, 140))) << "the line is transparent";
  scene.expect_stored({50, 50, 50});

  scene.chart.get_background()->set_color(rgba(0, 0, kNan, 1));
  canvas = scene.frames();
  // The clock's grid lines follow the wall clock and may cross any one pixel: the
  // background shows between them.
  int least_alpha = 255;
  for (int x = 200; x < 220; ++x) least_alpha = std::min(least_alpha, canvas.at(x, 100).alpha);
  EXPECT_EQ(least_alpha, 0) << "so is the background";
}

TEST(Robustness, PaddingsAndSizesAtTheEndsOfInt32) {
  const int32_t ends[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
  // A fixed seed repeats the same forty rounds in every run, so the round named in a failure can
  // be reproduced.
  std::mt19937 random(15);
  const auto any_end = [&] { return ends[random() % std::size(ends)]; };
  for (int round = 0; round < 40; ++round) {
    Scene scene;
    scene.hold({50, 1e308, 50});
    CategoryScene categories({"a", "b", "c"});
    categories.serie->add("b", 30);
    for (const std::shared_ptr<Config>& config : {scene.chart.config, scene.others.config, categories.config}) {
      // The braces fix the order of the four draws from left to right, which function arguments
      // would not.
      config->padding = {AutoPadding::NONE, any_end(), any_end(), any_end(), any_end()};
      // The remainders mix the settings: round 5 has automatic padding and draws both width and
      // height anew, round 6 changes only the paddings, round 30 the paddings and the width but
      // not the height.
      if (round % 2 == 1) config->padding.smart = AutoPadding::TOP | AutoPadding::RIGHT | AutoPadding::BOTTOM | AutoPadding::LEFT;
      if (round % 3 != 0) config->set_height(any_end());
      if (round % 5 == 0) config->set_width(any_end());
    }
    SCOPED_TRACE(testing::Message() << "round " << round << " padding " << scene.chart.config->padding.left << ","
                                    << scene.chart.config->padding.top << " size " << scene.chart.config->get_width()
                                    << "x" << scene.chart.config->get_height());
    scene.frames();
    // Rendered on the default 400 x 300 canvas and not through categories.frames(), which would
    // size the canvas by the layout's width, here possibly INT32_MAX or negative.
    two_frames([&](const auto& ctx) { return categories.chart.render(ctx); });
    scene.expect_stored({50, 1e308, 50});
  }
}

namespace {

// A renderer of the application's own that leaves the context in an error state.
class BreakingRenderer : public SerieRenderer {
public:
  static Glib::RefPtr<BreakingRenderer> create() { return Glib::RefPtr<BreakingRenderer>(new BreakingRenderer()); }

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>&) override {
    // Counts the attempt before failing, so the test can tell a renderer that was skipped from one
    // that was tried and failed again.
    ++draws;
    if (throws) throw std::runtime_error("renderer gave up");
    if (breaks) {
      const double negative[] = {-1};
      // The C function is called directly because the C++ wrapper would check the status and
      // throw; here the error has to stay on the context unnoticed.
      cairo_set_dash(ctx->cobj(), negative, 1, 0);
    }
  }

  bool breaks = true;
  bool throws = false;
  int draws = 0;

private:
  // The name given to Glib::ObjectBase registers a GType of its own for this class; as a virtual
  // base it is initialized here, by the most derived class.
  BreakingRenderer() : Glib::ObjectBase("OndrelTestBreakingRenderer"), SerieRenderer(Values::create(4)) {}
};

}  // namespace

TEST(Robustness, APartThatBreaksTheContext) {
  Scene scene;
  auto breaking = BreakingRenderer::create();
  auto broken = Serie::create("broken %s", breaking);
  scene.chart.add_serie(broken);
  auto after = line_serie("after", rgba(0, 1, 0, 1));
  scene.chart.add_serie(after);
  scene.hold({50, 50});
  hold(after, {30, 30});
  // The serie after the broken one holds 30, drawn at 240 - 30 * 2 = 180.
  const auto green_at_y_180 = [](const Canvas& canvas) { return canvas.at(350, 180).green > 200; };

  Canvas canvas(400, 300);
  // One capture for the rest of the test: the counts below are running totals.
  LogCapture log;
  scene.chart.render(canvas.ctx);
  EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING), 1);
  EXPECT_TRUE(log.contains(G_LOG_LEVEL_WARNING, "serie \"broken %s\" not drawn: invalid value for a dash setting"))
      << (log.records.empty() ? "" : log.records[0].message);
  EXPECT_TRUE(is_red(canvas.at(350, 140))) << "what came before it is drawn";

  // Later frames leave it out: the rest draws, the context stays sound, nothing more is logged.
  for (int frame = 0; frame < 3; ++frame) {
    Canvas next(400, 300);
    scene.chart.render(next.ctx);
    EXPECT_EQ(cairo_status(next.ctx->cobj()), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(is_red(next.at(350, 140)));
    EXPECT_TRUE(green_at_y_180(next)) << "the serie after it is drawn";
  }
  // Still the one attempt of the first frame: the three frames since then skipped the renderer.
  EXPECT_EQ(breaking->draws, 1);
  EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING), 1);

  // New values are not a new input; a new style is: it is tried again, and still failing
  // is not reported again.
  broken->add(50);
  Canvas same(400, 300);
  scene.chart.render(same.ctx);
  EXPECT_EQ(breaking->draws, 1);
  broken->get_line()->set_width(2);
  Canvas restyled(400, 300);
  scene.chart.render(restyled.ctx);
  // The changed width allowed one more attempt, which failed for the known reason, so the warning
  // count stays at one.
  EXPECT_EQ(breaking->draws, 2);
  EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING), 1);

  // Mended, it draws again in its place.
  breaking->breaks = false;
  // Clearing the flag is invisible to the chart; the new width is what makes it try again. Two
  // good frames then raise the attempts from 2 to 4.
  broken->get_line()->set_width(3);
  for (int frame = 0; frame < 2; ++frame) {
    Canvas mended(400, 300);
    scene.chart.render(mended.ctx);
    EXPECT_EQ(cairo_status(mended.ctx->cobj()), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(green_at_y_180(mended));
  }
  EXPECT_EQ(breaking->draws, 4);

  // One that throws loses only itself, in that frame too.
  breaking->throws = true;
  broken->get_line()->set_width(4);
  Canvas thrown(400, 300);
  scene.chart.render(thrown.ctx);
  EXPECT_EQ(cairo_status(thrown.ctx->cobj()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(green_at_y_180(thrown));
  // This failure comes after good frames and with another reason, and it is reported again.
  EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING), 2);
  EXPECT_TRUE(log.contains(G_LOG_LEVEL_WARNING, "serie \"broken %s\" not drawn: renderer gave up"));
}
