/*
 * Checks a chart of named categories that is drawn on request, from its registry of series and its
 * shared layout down to the pixels of a frame. The fixture's config is handed to the chart and
 * read back afterwards: rendering works out boundaries, padding and bounding boxes, so a frame has
 * to be drawn before a test looks at them. Frames go to an image in memory, except in one test
 * that opens a real window and runs the main loop. Captured log output shows which faults were
 * reported and where names were placed.
 */
#include <gdkmm/pixbuf.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <memory>
#include <stdexcept>

#include "chart_parts.hpp"
#include "canvas.hpp"
#include "legend_entries.hpp"
#include <ondrel/chart/chart_error.hpp>
#include <ondrel/chart/horizontal_legend.hpp>
#include "log_capture.hpp"
#include <ondrel/static/static_chart.hpp>
#include <ondrel/static/static_line.hpp>
#include <ondrel/static/static_points.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Static;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::LogCapture;

namespace {

// GoogleTest builds a new fixture for each test, so a config changed by one test does not reach
// the next.
class StaticChartTest : public testing::Test {
protected:
  // With automatic padding off, the drawing area does not move with the legend, and tests can work
  // out pixel positions by hand. Tests about the legend's room turn it on again.
  void SetUp() override { config->padding.smart = AutoPadding::NONE; }

  // Each serie gets its own values. The stroke of 4 pixels is wide enough that a pixel sampled on
  // the line's centre has the pure colour, without antialiasing.
  static Glib::RefPtr<StaticSerie> serie(const Glib::ustring& name, const Gdk::RGBA& color = rgba(1, 0, 0, 1)) {
    auto serie = StaticSerie::create(name, StaticLine::create(StaticValues::create()));
    serie->get_line()->set_width(4);
    serie->set_main_color(color);
    return serie;
  }

  // The list is shared rather than copied because the chart and the config are expected to hold
  // this same object, and a test appends to it after handing it over.
  static std::shared_ptr<std::vector<Glib::ustring>> list(std::vector<Glib::ustring> names) {
    return std::make_shared<std::vector<Glib::ustring>>(std::move(names));
  }

  // Draws a frame of `chart` on a fresh 400 x 300 image.
  Canvas frame(StaticChart& chart) {
    Canvas canvas(400, 300);
    // The layout takes its size from the config, so it has to match the image before rendering.
    config->set_width(400);
    config->set_height(300);
    EXPECT_TRUE(chart.render(canvas.ctx));
    return canvas;
  }

  std::shared_ptr<Config> config = Config::create();
};

// Runs the main loop until `done` holds, or gives up after a generous guard.
template <typename Condition>
bool iterate_until(Condition done) {
  // The guard's callback sets the flag and returns its negation, false, which removes the timeout
  // after one firing. It also wakes the blocking iteration when no other event arrives, so the
  // loop ends after ten seconds at the latest.
  bool expired = false;
  auto guard = Glib::signal_timeout().connect([&] { return !(expired = true); }, 10'000);
  while (!done() && !expired) Glib::MainContext::get_default()->iteration(true);
  // The callback refers to a local variable, so it must be gone before this function returns.
  guard.disconnect();
  // Asked once more, so that a condition met just as the guard fires still counts.
  return done();
}

// Handles what is already due without waiting for more. It returns only once nothing is pending,
// so a source that is always ready would keep it here.
void settle() {
  while (Glib::MainContext::get_default()->pending()) Glib::MainContext::get_default()->iteration(false);
}

// A renderer whose draw fails, to show that nothing escapes a frame.
class FailingRenderer : public StaticSerieRenderer {
public:
  static Glib::RefPtr<FailingRenderer> create() { return Glib::RefPtr<FailingRenderer>(new FailingRenderer()); }
  void draw(const Cairo::RefPtr<Cairo::Context>&, const std::shared_ptr<Config>&) override {
    // The text holds printf directives, so it reaches the log unchanged only if it is passed as
    // data and not as a format.
    throw std::runtime_error("renderer %s%n failed");
  }

private:
  // ObjectBase is a virtual base, so the most derived class initialises it. Passing a name makes
  // glibmm register a GType for this class.
  FailingRenderer() : Glib::ObjectBase("OndrelTestFailingRenderer") {}
};

}  // namespace

TEST_F(StaticChartTest, StartsWithItsOwnPartsAndNoCategoryList) {
  StaticChart chart(config);
  EXPECT_EQ(chart.config, config);
  EXPECT_TRUE(chart.get_grid());
  EXPECT_TRUE(chart.get_background());
  EXPECT_TRUE(Glib::RefPtr<HorizontalLegend>::cast_dynamic(chart.get_legend()));
  EXPECT_EQ(chart.series->size(), 0u);
  EXPECT_TRUE(chart.get_categories()->empty());
  EXPECT_FALSE(config->categories) << "the chart's own empty list is not handed to the layout";
}

TEST_F(StaticChartTest, CategoriesAreSharedWithTheLayout) {
  StaticChart chart(config);
  auto days = list({"mon", "tue", "wed"});
  chart.set_categories(days);
  EXPECT_EQ(chart.get_categories(), days);
  EXPECT_EQ(config->categories, days);

  auto s = serie("s");
  chart.add_serie(s);
  // The value comes before its category exists. It is still placed, because names are looked up
  // when the frame is drawn: "thu" is then the last of four categories, at the right edge.
  s->add("thu", 10);
  days->push_back("thu");
  frame(chart);
  EXPECT_EQ(s->get_bounding_box().x, config->boundaries().x.max) << "a name appended later is a category now";

  auto other = list({"a"});
  chart.set_categories(other);
  EXPECT_EQ(chart.get_categories(), other);
  EXPECT_EQ(config->categories, other);
}

TEST_F(StaticChartTest, PartsNotifyOnlyWhenAnotherObjectIsSet) {
  StaticChart chart(config);
  Ondrel::Testing::expect_parts_notify_only_for_another_object<StaticGrid>(chart);
}

TEST_F(StaticChartTest, RegistryFindsSeriesByIndexAndByExactName) {
  StaticChart chart(config);
  // The name ends in a precomposed é. A lookup further down spells it as e with a combining
  // accent, which looks the same but must not match, although a comparison by collation may hold
  // the two equal.
  auto cpu = serie("cpu"), mem = serie("mem"), mem_again = serie("mem"), composed = serie("caf\xc3\xa9");
  for (const auto& s : {cpu, mem, mem_again, composed}) chart.add_serie(s);
  EXPECT_EQ(chart.series->get(1), mem);
  EXPECT_EQ(chart.series->get_by_name("mem"), mem) << "the first registered wins";
  EXPECT_EQ(chart.series->get_by_name("caf\xc3\xa9"), composed);

  struct Miss {
    std::function<void()> lookup;
    const char* message;
  };
  // Four series are registered, so index 4 is the first one past the end.
  const std::vector<Miss> misses = {
      {[&] { chart.series->get(4); }, "Serie at index 4 not found"},
      {[&] { chart.series->get(-1); }, "Serie at index -1 not found"},
      {[&] { chart.series->get_by_name("disk"); }, "Serie with name disk not found"},
      {[&] { chart.series->get_by_name("%s%n"); }, "Serie with name %s%n not found"},
      {[&] { chart.series->get_by_name("cafe\xcc\x81"); }, "Serie with name cafe\xcc\x81 not found"},
  };
  for (const Miss& miss : misses) {
    try {
      miss.lookup();
      ADD_FAILURE() << "no error for " << miss.message;
    } catch (const ChartError& error) {
      EXPECT_EQ(error.code(), ChartError::SERIE_NOT_FOUND);
      EXPECT_EQ(error.what(), miss.message);
    }
  }
}

TEST_F(StaticChartTest, OnlyValuesAddedAfterRegistrationWidenTheAxis) {
  StaticChart chart(config);
  auto early = serie("early");
  early->add("Mon", 3);
  early->add("Tue", 80);
  chart.add_serie(early);
  EXPECT_FALSE(config->y_axis->get_bounds()->has_upper());
  // The bounds become 5 to 5: the 3 and the 80 added before registration are not made up for.
  early->add("Wed", 5);
  EXPECT_EQ(config->y_axis->get_bounds()->get_lower(), 5);
  EXPECT_EQ(config->y_axis->get_bounds()->get_upper(), 5);

  auto twice = serie("twice");
  chart.add_serie(twice);
  // Registering the same serie again is not refused and takes a second place, index 2 after
  // "early" and the first "twice".
  chart.add_serie(twice);
  twice->add("Mon", 8);
  EXPECT_EQ(config->y_axis->get_bounds()->get_upper(), 8);
  EXPECT_EQ(chart.series->size(), 3u);
  EXPECT_EQ(chart.series->get(2), twice);
}

TEST_F(StaticChartTest, LegendRowStaysEmptyButKeepsItsRoom) {
  config->padding.smart = AutoPadding::BOTTOM;
  StaticChart chart(config);
  chart.add_serie(serie("a"));
  chart.add_serie(serie("b"));
  frame(chart);
  // The legend's box from one frame enters the layout of the next, so the padding is settled only
  // after the second.
  frame(chart);
  const Glib::RefPtr<Legend> legend = chart.get_legend();
  EXPECT_TRUE(legend->series.empty());
  EXPECT_EQ(legend->get_bounding_box().width, 0);
  EXPECT_EQ(legend->get_bounding_box().height, 10);
  const int with_legend = config->padding.bottom;
  chart.set_legend({});
  frame(chart);
  // Removing the legend gives back its row of 10 pixels and 5 more.
  EXPECT_EQ(config->padding.bottom, with_legend - 15);
}

TEST_F(StaticChartTest, ALegendOfManyEntriesWrapsInsideTheWidget) {
  config->padding.smart = AutoPadding::TOP | AutoPadding::RIGHT | AutoPadding::BOTTOM | AutoPadding::LEFT;
  StaticChart chart(config);
  // Entries go straight to the legend, since adding a serie to the chart creates none.
  for (const auto& serie : Ondrel::Testing::distinct_series(20)) chart.get_legend()->add_legend(serie);
  const Canvas canvas = frame(chart);
  // Glib::RefPtr has no dereferencing operator*, so the reference is taken through operator->.
  Ondrel::Testing::expect_entries_drawn_inside(canvas, *chart.get_legend().operator->());
  EXPECT_GT(chart.get_legend()->get_bounding_box().height, 10);
  EXPECT_LT(config->boundaries().y.max, chart.get_legend()->get_bounding_box().y);
}

TEST_F(StaticChartTest, FrameIsBackgroundGridLegendThenClippedSeries) {
  StaticChart chart(config);
  chart.set_categories(list({"P", "Q", "R"}));
  auto high = serie("high", rgba(1, 0, 0, 1));
  auto low = serie("low", rgba(0, 0, 1, 1));
  chart.add_serie(high);
  chart.add_serie(low);
  config->y_axis->fixed_max = 50;  // 5.2 pixels per unit
  high->add("P", 40);
  low->add("P", 25);
  low->add("Q", 75);  // from (20, 150) up to (200, -110), through the top padding
  frame(chart);  // the legend's first box enters the next layout
  Canvas drawn = frame(chart);

  Canvas expected(400, 300);
  const auto& ctx = expected.ctx;
  // Repeats by hand the steps a frame should take, in their order. The layout comes first because
  // the parts and the boundaries depend on it, and the clip is set only before the series, so that
  // it does not cut the legend or the labels.
  config->configure(ctx, chart.get_legend());
  chart.get_background()->draw(ctx, config);
  chart.get_grid()->draw(ctx, config);
  chart.get_legend()->draw(ctx, config);
  const Boundaries b = config->boundaries();
  ctx->rectangle(b.x.min, b.y.min, b.width, b.height);
  ctx->clip();
  high->draw(ctx, config);
  low->draw(ctx, config);

  // Differences are counted and checked once, so a mismatch gives one failure instead of up to
  // 120,000.
  int differing = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      const auto a = drawn.at(x, y), e = expected.at(x, y);
      differing += a.red != e.red || a.green != e.green || a.blue != e.blue || a.alpha != e.alpha;
    }
  EXPECT_EQ(differing, 0);
  // The area starts at y = 20 and the line climbs 260 pixels over 180. At x = 112 it would be at
  // 150 - 92 * 260 / 180, about 17, which is this very pixel; only the clip leaves the
  // background's 25 there. At x = 106 it is at about 26, inside the area.
  EXPECT_EQ(drawn.at(112, b.y.min - 3).blue, 25) << "the line above the area is cut at its edge";
  EXPECT_EQ(drawn.at(106, b.y.min + 6).blue, 255) << "and drawn below it";

  double x1, y1, x2, y2;
  drawn.ctx->get_clip_extents(x1, y1, x2, y2);
  EXPECT_EQ(x2 - x1, 400) << "the clip is undone after the frame";
  EXPECT_EQ(y2 - y1, 300);
}

TEST_F(StaticChartTest, AFailingSerieDoesNotEscapeTheFrame) {
  StaticChart chart(config);
  chart.add_serie(StaticSerie::create("bad", FailingRenderer::create()));
  // Capturing starts before the frame so that the warning is caught. The frame helper also expects
  // rendering to report success despite the exception.
  LogCapture log;
  Canvas canvas = frame(chart);
  EXPECT_TRUE(log.contains(G_LOG_LEVEL_WARNING, "renderer %s%n failed"));
  double x1, y1, x2, y2;
  canvas.ctx->get_clip_extents(x1, y1, x2, y2);
  EXPECT_EQ(x2 - x1, 400) << "the clip is undone after a failure too";
}

TEST_F(StaticChartTest, MissingArgumentsAreRefused) {
  LogCapture log;
  StaticChart chart(nullptr);
  EXPECT_TRUE(chart.config) << "a default layout stands in";
  auto days = chart.get_categories();
  chart.set_categories(nullptr);
  chart.add_serie({});
  EXPECT_EQ(chart.series->register_serie({}), Glib::RefPtr<StaticSerie>());
  // One for each refused argument: the config, the category list, and the empty serie given to the
  // chart and to the registry.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 4);
  EXPECT_EQ(chart.get_categories(), days);
  EXPECT_EQ(chart.series->size(), 0u);
}

TEST_F(StaticChartTest, RegistryOutlivingItsChartLetsGo) {
  auto s = serie("s");
  Glib::RefPtr<StaticSeries> series;
  {
    StaticChart chart(config);
    chart.add_serie(s);
    // Keeps the registry alive past the end of this scope, where the chart is destroyed.
    series = chart.series;
  }
  s->add("Mon", 7);
  EXPECT_FALSE(config->y_axis->get_bounds()->has_upper()) << "no longer follows the serie";
  EXPECT_EQ(series->get(0), s);
  LogCapture log;
  series->register_serie(serie("late"));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1);
}

TEST_F(StaticChartTest, InAWindowItDrawsOnDemandOnly) {
  Gtk::Window window;
  window.set_default_size(400, 300);
  StaticChart chart(config);
  chart.set_categories(list({"mon", "tue", "wed"}));
  int draws = 0;
  // Connected ahead of the default handler, and returns false so that the chart's own drawing
  // still runs.
  chart.signal_draw().connect([&](const Cairo::RefPtr<Cairo::Context>&) { return ++draws, false; }, false);
  window.add(chart);
  window.show_all();
  ASSERT_TRUE(iterate_until([&] { return draws > 0; }));
  settle();
  EXPECT_EQ(config->get_width(), chart.get_allocated_width());
  EXPECT_EQ(config->get_height(), chart.get_allocated_height());
  EXPECT_EQ(config->get_width(), 400);
  EXPECT_EQ(config->get_height(), 300);

  const int before = draws;
  auto s = serie("s", rgba(0, 1, 0, 1));
  chart.add_serie(s);
  s->add("tue", 50);
  s->add("wed", 50);
  settle();
  EXPECT_EQ(draws, before) << "adding draws nothing by itself";

  chart.queue_draw();
  // The count rises before the chart draws, but the condition is looked at again only after the
  // iteration has finished, so the frame is complete when its pixels are read.
  ASSERT_TRUE(iterate_until([&] { return draws > before; }));
  const Glib::RefPtr<Gdk::Window> gdk_window = chart.get_window();
  ASSERT_TRUE(gdk_window && gdk_window->is_viewable());
  const auto pixbuf = Gdk::Pixbuf::create(gdk_window, 0, 0, gdk_window->get_width(), gdk_window->get_height());
  ASSERT_TRUE(pixbuf);
  const Boundaries b = config->boundaries();
  const auto pixel = [&](int x, int y) {
    // Rows may be padded and pixels may carry an alpha byte, so the offset uses the pixbuf's own
    // stride and channel count.
    const guint8* p = pixbuf->get_pixels() + y * pixbuf->get_rowstride() + x * pixbuf->get_n_channels();
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Both values are 50, so the line runs level from "tue" to "wed" at the right edge, and its
  // middle lies at the height of the bounding box.
  const int mid_x = (s->get_bounding_box().x + b.x.max) / 2;
  EXPECT_EQ(pixel(mid_x, static_cast<int>(s->get_bounding_box().y)), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(pixel(2, 2), (std::array<int, 3>{25, 25, 25})) << "the background";
}

TEST_F(StaticChartTest, EachNameIsCentredOnItsPoints) {
  for (const int count : {1, 3, 300}) {
    config->padding.left = 40;
    config->padding.right = 40;
    StaticChart chart(config);
    auto categories = list({});
    for (int i = 0; i < count; ++i) categories->push_back(std::to_string(i));
    chart.set_categories(categories);
    auto s = serie("s");
    chart.add_serie(s);
    for (const Glib::ustring& name : *categories) s->add(name, 1);

    Canvas canvas(4000, 300);
    config->set_width(4000);
    config->set_height(300);
    LogCapture log;
    chart.render(canvas.ctx);
    // Computed after rendering, from the config that the frame has just laid out.
    const auto points = StaticPoints::create(s->get_values(), config);
    const std::vector<std::string> displayed = log.messages(G_LOG_LEVEL_MESSAGE);
    ASSERT_EQ(displayed.size(), static_cast<std::size_t>(count));
    // The names must be measured in the font they were drawn with, or their widths would not match
    // the logged positions.
    config->x_axis->labels->get_font()->configure(canvas.ctx);
    for (int i = 0; i < count; ++i) {
      Cairo::TextExtents extents{};
      canvas.ctx->get_text_extents((*categories)[i], extents);
      const std::string prefix = "Display " + (*categories)[i] + " at ";
      const std::size_t at = displayed[i].find(prefix);
      ASSERT_NE(at, std::string::npos) << displayed[i];
      const double name_x = std::stod(displayed[i].substr(at + prefix.size()));
      // A name starts half its width left of its point, plus half a pixel: one 10 wide on a point
      // at 200 is logged at 195.5. The tolerance allows for the position being read back from
      // text.
      EXPECT_NEAR(name_x + extents.width / 2 - 0.5, points->get(i).x, 1e-5) << count << " categories, " << i;
    }
    // A single point has no predecessor to compare with.
    if (count > 1) {
      EXPECT_GT(points->last().x, points->get(points->size() - 2).x) << "the last has a place of its own";
    }
  }
}

TEST_F(StaticChartTest, OddNamesAreDrawnAndLoggedAsData) {
  StaticChart chart(config);
  const Glib::ustring invalid_utf8 = std::string("a\xff\xfe", 3);
  chart.set_categories(list({"%s%n", invalid_utf8, "%d"}));
  auto s = serie("%s%n");
  chart.add_serie(s);
  s->add("%s%n", 10);
  s->add(invalid_utf8, 20);
  LogCapture log;
  Canvas canvas = frame(chart);
  EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(log.contains(G_LOG_LEVEL_MESSAGE, "Display %s%n at "));
  EXPECT_TRUE(log.contains(G_LOG_LEVEL_MESSAGE, "Display %d at "));
  // Three categories lie at the left edge, the middle and the right edge, so values in the first
  // two span half the width.
  EXPECT_EQ(s->get_bounding_box().width, config->boundaries().width / 2) << "both values found their category";
  EXPECT_EQ(log.count(G_LOG_LEVEL_WARNING) + log.count(G_LOG_LEVEL_CRITICAL), 0);
}
