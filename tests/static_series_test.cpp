/*
 * Checks a StaticSerie built over a StaticLine, which in turn holds a StaticValues list. Values
 * added through the serie land in the renderer's own list, and colour and line are read back from
 * that renderer, so the tests change one side and look at the other. Signal handlers count
 * notifications, and drawing is judged by single pixels and the bounding box on a small canvas.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "canvas.hpp"
#include "category_config.hpp"
#include "log_capture.hpp"
#include <ondrel/static/static_line.hpp>
#include <ondrel/static/static_serie.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Static;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::category_config;
using Ondrel::Testing::LogCapture;
using Ondrel::Testing::names;

namespace {

Glib::RefPtr<StaticSerie> line_serie(const Glib::ustring& name) {
  return StaticSerie::create(name, StaticLine::create(StaticValues::create()));
}

}  // namespace

TEST(StaticSerie, AddStoresTheNamedValueThenAnnouncesIt) {
  auto serie = line_serie("visits");
  std::vector<double> announced;
  std::size_t stored_when_announced = 0;
  serie->signal_value_added().connect([&](double value) {
    announced.push_back(value);
    // Read during the emission: after the second add it must be 2, and would be 1 if the signal
    // fired before the value was stored.
    stored_when_announced = serie->get_values()->size();
  });
  Glib::ustring day = "Mon";
  serie->add(day, 3);
  day = "Tue";
  serie->add(day, 8);
  // One string variable served both adds, so a list that shared it instead of copying would now
  // give this text for both names.
  day = "changed by the caller";

  EXPECT_EQ(announced, (std::vector<double>{3, 8}));
  EXPECT_EQ(stored_when_announced, 2u);
  const auto values = serie->get_values();
  ASSERT_EQ(values->size(), 2u);
  EXPECT_EQ(values->get(0).name, "Mon");
  EXPECT_EQ(values->get(1).name, "Tue");
  EXPECT_EQ(values->get(1).value, 8);
  EXPECT_EQ(values, serie->get_renderer()->get_values()) << "the renderer's list itself";
}

TEST(StaticSerie, ClearEmptiesTheListSilentlyAndKeepsItsBounds) {
  auto serie = line_serie("s");
  serie->add("a", 3);
  serie->add("b", 8);
  int announced = 0;
  // Connected after both adds, so the count holds only what clear() itself emits.
  serie->signal_value_added().connect([&](double) { ++announced; });
  serie->clear();
  EXPECT_TRUE(serie->get_values()->empty());
  EXPECT_EQ(serie->get_values()->get_bounds()->get_upper(), 8);
  EXPECT_EQ(announced, 0);
}

TEST(StaticSerie, ColourAndLineAreViewsOfTheRendererThatAlwaysNotify) {
  auto serie = line_serie("s");
  int color = 0, line = 0;
  serie->property_main_color().signal_changed().connect([&] { ++color; });
  serie->property_line().signal_changed().connect([&] { ++line; });

  serie->set_main_color(serie->get_main_color());
  EXPECT_EQ(color, 1) << "on every set";
  serie->set_main_color(rgba(0.2, 0.4, 0.6, 0.8));
  EXPECT_TRUE(same_color(serie->get_renderer()->get_line()->get_color(), rgba(0.2, 0.4, 0.6, 0.8)));

  const auto path = Path::create(2, rgba(1, 0, 0, 1), true);
  serie->set_line(path);
  serie->set_line(path);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(serie->get_renderer()->get_line(), path);
  // The colour set earlier was (0.2, 0.4, 0.6, 0.8); reading red here shows that it went with the
  // old line and that the serie keeps no colour of its own.
  EXPECT_TRUE(same_color(serie->get_main_color(), rgba(1, 0, 0, 1)));
}

TEST(StaticSerie, NameAndVisibleNotifyOnlyOnChange) {
  auto serie = line_serie("cafe\xcc\x81");  // "café" with a combining accent
  int name = 0, visible = 0;
  serie->property_name().signal_changed().connect([&] { ++name; });
  serie->property_visible().signal_changed().connect([&] { ++visible; });
  serie->set_name("cafe\xcc\x81");
  // A new serie is already visible, so this sets the value it has and must stay silent.
  serie->set_visible(true);
  EXPECT_EQ(name + visible, 0);
  serie->set_name("caf\xc3\xa9");  // the same text precomposed: other bytes, another name
  serie->set_visible(false);
  EXPECT_EQ(name, 1);
  EXPECT_EQ(visible, 1);
}

TEST(StaticSerie, DrawsThroughItsRendererOnlyWhenBothAreVisible) {
  auto config = category_config(names({"P", "Q"}));
  auto serie = line_serie("s");
  serie->add("P", 10);
  serie->add("Q", 30);
  serie->set_main_color(rgba(1, 0, 0, 1));
  {
    // A canvas of its own, so that the pixel drawn later cannot hide a stray one painted while the
    // serie is hidden.
    Canvas canvas(400, 300);
    serie->set_visible(false);
    serie->draw(canvas.ctx, config);
    EXPECT_EQ(canvas.at(200, 230).alpha, 0);
  }
  Canvas canvas(400, 300);
  serie->set_visible(true);
  serie->draw(canvas.ctx, config);
  // The midpoint is x = (20 + 380) / 2 = 200 and y = (255 + 205) / 2 = 230.
  EXPECT_EQ(canvas.at(200, 230).red, 255) << "midway from (20, 255) to (380, 205)";
  const BoundingBox box = serie->get_bounding_box();
  EXPECT_EQ(box.x, 20);
  // From the first point to the last: 380 - 20 = 360.
  EXPECT_EQ(box.width, 360);
  EXPECT_EQ(box.y, 205);
}

TEST(StaticSerie, MissingRendererIsRefused) {
  LogCapture log;
  EXPECT_FALSE(StaticSerie::create("s", {}));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1);
}
