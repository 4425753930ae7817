/*
 * Draws legends on small canvases and checks the pixels together with the boxes the legend
 * reports. The expected positions are computed from the text widths that Cairo measures in the
 * legend's own font, starting from the corner given by kXMin and kTop, which hold for the config
 * built by layout(). A box is filled in by drawing, so the tests draw before they read one.
 * Further cases cover redrawing after changes, wrapping into rows, cutting long names, names that
 * are not valid UTF-8 and extreme layout numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "debug_outlines.hpp"
#include "canvas.hpp"
#include "legend_entries.hpp"
#include "pixel_difference.hpp"
#include <ondrel/chart/horizontal_legend.hpp>
#include <ondrel/chart/noop_legend.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;

namespace {

// The line gets room for four values but none is added, since the legend tests need only the name
// and the colour.
Glib::RefPtr<Serie> serie_named(const char* name, const Gdk::RGBA& color) {
  auto serie = Serie::create(name, Line::create(Values::create(4)));
  serie->set_main_color(color);
  return serie;
}

// 400 x 300 with fixed padding 20 (drawing area bottom at 280) and a clock label 12.7 high.
std::shared_ptr<Config> layout() {
  // The padding of 20 is not set here but comes from a new config; only the smart padding is
  // switched off, so that the drawing area does not depend on label sizes.
  auto config = Config::create();
  config->set_width(400);
  config->set_height(300);
  config->padding.smart = AutoPadding::NONE;
  Cairo::TextExtents clock{};
  clock.height = 12.7;
  config->x_axis->labels->set_extents(clock);
  return config;
}

// Both constants follow from layout(): the left padding is 20, and 300 - 20 = 280 is the bottom of
// the drawing area. Change them together with it.
constexpr int kXMin = 20;
constexpr int kTop = 280 + 22;

// Configures the context with the legend's font first, because Cairo measures in whatever font is
// current. The font stays set on the canvas afterwards. The result is the width of the ink, not
// the advance.
double width_of(const Canvas& canvas, const Legend& legend, const char* name) {
  legend.labels->get_font()->configure(canvas.ctx);
  Cairo::TextExtents extents{};
  canvas.ctx->get_text_extents(name, extents);
  return extents.width;
}

// Looks at columns from up to but not including to, and at rows kTop - 2 to kTop + 11, which cover
// the first row of entries and a little around it.
bool ink_in_columns(const Canvas& canvas, int from, int to) {
  for (int x = from; x < to; ++x) {
    for (int y = kTop - 2; y < kTop + 12; ++y) {
      if (canvas.at(x, y).alpha != 0) return true;
    }
  }
  return false;
}

bool blank(const Canvas& canvas) {
  for (int y = 0; y < canvas.surface->get_height(); ++y) {
    for (int x = 0; x < canvas.surface->get_width(); ++x) {
      if (canvas.at(x, y).alpha != 0) return false;
    }
  }
  return true;
}


}  // namespace

TEST(HorizontalLegend, LaysOutSquaresAndNamesInOneRow) {
  Canvas canvas(400, 340);
  auto legend = HorizontalLegend::create();
  legend->add_legend(serie_named("cpu", rgba(1, 0, 0, 0.3)));
  auto memory = serie_named("memory", rgba(0, 0, 1, 1));
  memory->set_visible(false);
  legend->add_legend(memory);

  // The layout steps by whole pixels, so the measured width is truncated before it is used in
  // positions.
  const int first_width = static_cast<int>(width_of(canvas, *legend.operator->(), "cpu"));
  const int second_width = static_cast<int>(width_of(canvas, *legend.operator->(), "memory"));
  // From one square to the next is the name's width plus 35. A name 20 wide would put the second
  // square at 20 + 20 + 35 = 75; its text would start at 38 and end at 58, leaving 17 pixels free.
  const int second_x = kXMin + first_width + 35;
  legend->draw(canvas.ctx, layout());

  const Canvas::Pixel first_square = canvas.at(kXMin + 7, kTop + 5);
  EXPECT_EQ(first_square.red, 255);
  EXPECT_EQ(first_square.alpha, 255) << "the square is opaque whatever the serie's alpha";
  const Canvas::Pixel second_square = canvas.at(second_x + 7, kTop + 5);
  EXPECT_EQ(second_square.blue, 255) << "a hidden serie is still listed";
  EXPECT_EQ(canvas.at(kXMin + 7, kTop - 1).alpha, 0) << "the square starts at the row's top";

  EXPECT_FALSE(ink_in_columns(canvas, kXMin + 15, kXMin + 17)) << "names start 18 pixels right of the square";
  EXPECT_TRUE(ink_in_columns(canvas, kXMin + 18, kXMin + 18 + first_width));
  EXPECT_TRUE(ink_in_columns(canvas, second_x + 18, second_x + 18 + second_width));

  const BoundingBox box = legend->get_bounding_box();
  EXPECT_EQ(box.x, kXMin);
  EXPECT_EQ(box.y, kTop);
  // Each entry brings its gap of 35 along, the last one too, so the box reaches past the end of
  // the last name.
  EXPECT_EQ(box.width, first_width + 35 + second_width + 35);
  EXPECT_EQ(box.height, 10);
  // A path left behind would be painted by the next stroke or fill on the same context.
  EXPECT_FALSE(canvas.ctx->has_current_point()) << "the path is cleared";
}

TEST(HorizontalLegend, ALegendDrawnAgainAfterAChangeDrawsWhatANewLegendDraws) {
  // The legend keeps its names' glyphs from frame to frame; none may outlive its name or
  // its font. Every step changes the picture.
  auto cpu = serie_named("cpu", rgba(1, 0, 0, 1));
  auto memory = serie_named("memory", rgba(0, 0, 1, 1));
  auto config = layout();
  auto legend = HorizontalLegend::create();
  // The steps add up, since each one changes the same series, legend and config and nothing is
  // undone. The first does nothing and gives the picture that the second is compared with.
  const std::function<void()> steps[] = {
      [] {},
      [&] { cpu->set_name("processor"); },
      [&] { memory->set_name("a name long enough to be cut at twenty ems of its font"); },
      [&] { memory->set_main_color(rgba(0, 0.8, 0.2, 1)); },
      [&] { cpu->set_visible(false); },
      [&] { legend->labels->get_font()->set_size(14); },
      [&] { legend->labels->get_font()->set_slant(Cairo::FONT_SLANT_ITALIC); },
      [&] { legend->labels->get_font()->set_color(rgba(1, 1, 1, 1)); },
      [&] { config->set_width(300); },
  };
  legend->add_legend(cpu);
  legend->add_legend(memory);
  std::optional<Canvas> before;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    steps[i]();
    Canvas again(400, 340), fresh(400, 340);
    legend->draw(again.ctx, config);
    auto new_legend = HorizontalLegend::create();
    // Sharing the labels hands the new legend the same font. With labels of its own it would miss
    // the size, slant and colour set by the later steps, and the two pictures would differ for
    // that reason alone.
    new_legend->labels = legend->labels;
    new_legend->add_legend(cpu);
    new_legend->add_legend(memory);
    new_legend->draw(fresh.ctx, config);
    EXPECT_EQ(Testing::difference(again, fresh).pixels, 0);
    // Guards the comparison above: if a step left the picture as it was, a legend drawing stale
    // glyphs would pass unnoticed.
    if (before) {
      EXPECT_NE(Testing::difference(*before, fresh).pixels, 0) << "the step changes nothing to tell";
    }
    before.emplace(std::move(fresh));
  }
}

TEST(HorizontalLegend, WithoutSeriesTheBoxIsTheEmptyRow) {
  Canvas canvas(400, 340);
  auto legend = HorizontalLegend::create();
  legend->draw(canvas.ctx, layout());
  const BoundingBox box = legend->get_bounding_box();
  EXPECT_EQ(box.x, kXMin);
  EXPECT_EQ(box.y, kTop);
  EXPECT_EQ(box.width, 0);
  EXPECT_EQ(box.height, 10);
}

TEST(HorizontalLegend, ListsASerieAddedTwiceTwice) {
  auto legend = HorizontalLegend::create();
  auto cpu = serie_named("cpu", rgba(1, 0, 0, 1));
  legend->add_legend(cpu);
  legend->add_legend(cpu);
  Canvas canvas(400, 340);
  const int width = static_cast<int>(width_of(canvas, *legend.operator->(), "cpu"));
  legend->draw(canvas.ctx, layout());
  // The second square starts at kXMin + width + 35, and 7 further right is well inside it.
  EXPECT_EQ(canvas.at(kXMin + width + 35 + 7, kTop + 5).red, 255);
  EXPECT_EQ(legend->get_bounding_box().width, 2 * (width + 35));
}

TEST(Legend, HiddenOrNoopPaintsNothingAndKeepsItsBox) {
  auto noop = NoopLegend::create();
  auto hidden = HorizontalLegend::create();
  hidden->add_legend(serie_named("cpu", rgba(1, 0, 0, 1)));
  // This first draw, on a canvas that lives only for the statement, gives the legend a box; the
  // hidden draw below must then leave that box alone.
  hidden->draw(Canvas(400, 340).ctx, layout());
  const BoundingBox before = hidden->get_bounding_box();
  hidden->set_visible(false);

  noop->add_legend(serie_named("cpu", rgba(1, 0, 0, 1)));

  for (const Glib::RefPtr<Legend>& legend : {Glib::RefPtr<Legend>(noop), Glib::RefPtr<Legend>(hidden)}) {
    Canvas canvas(400, 340);
    legend->draw(canvas.ctx, layout());
    EXPECT_TRUE(blank(canvas));
  }
  EXPECT_EQ(noop->get_bounding_box().height, 0);
  EXPECT_EQ(noop->get_bounding_box().width, 0);
  EXPECT_EQ(hidden->get_bounding_box().width, before.width);
  EXPECT_EQ(hidden->get_bounding_box().y, before.y);
}

TEST(HorizontalLegend, OutlinesItsBoxOnlyWhenDebugIsSet) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    Ondrel::Testing::DebugOutlines debug(value);
    Canvas canvas(400, 340);
    auto legend = HorizontalLegend::create();
    legend->add_legend(serie_named("cpu", rgba(1, 0, 0, 1)));
    legend->draw(canvas.ctx, layout());
    // The pixel row just above the square is blank in a plain drawing, so ink there can only come
    // from the outline.
    EXPECT_EQ(canvas.at(kXMin + 7, kTop - 1).alpha != 0, value != nullptr) << (value ? "set" : "unset");
  }
}

TEST(Legend, NotifiesOnlyOnChange) {
  auto legend = HorizontalLegend::create();
  int visible = 0, color = 0;
  legend->property_visible().signal_changed().connect([&] { ++visible; });
  legend->property_main_color().signal_changed().connect([&] { ++color; });
  // A new legend is already visible and its main colour is opaque white, so these two calls change
  // nothing.
  legend->set_visible(true);
  legend->set_main_color(rgba(1, 1, 1, 1));
  EXPECT_EQ(visible + color, 0);
  legend->set_visible(false);
  // Only the alpha differs from the colour before, and that counts as a change.
  legend->set_main_color(rgba(1, 1, 1, 0.5));
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(color, 1);
}

TEST(HorizontalLegend, DrawsANameThatIsNotValidUtf8WithReplacementCharacters) {
  // Cairo refuses invalid text by putting the context in an error state, which would end the frame.
  Canvas canvas(400, 340);
  auto legend = HorizontalLegend::create();
  legend->add_legend(serie_named("a\xff\xfe", rgba(1, 0, 0, 1)));
  legend->add_legend(serie_named("cpu", rgba(0, 0, 1, 1)));
  // Each of the two invalid bytes turns into one U+FFFD, written here as ef bf bd. The measurement
  // needs the repaired text too, as measuring the raw bytes would itself put the context in an
  // error state.
  const int width = static_cast<int>(width_of(canvas, *legend.operator->(), "a\xef\xbf\xbd\xef\xbf\xbd"));
  legend->draw(canvas.ctx, layout());
  // An error stays on a Cairo context once set and turns later drawing into nothing, so one bad
  // name would also lose the entries after it.
  EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(canvas.at(kXMin + width + 35 + 7, kTop + 5).blue, 255) << "the next entry follows the repaired name";
}

TEST(HorizontalLegend, WrapsIntoRowsOnlyWhereTheNextEntryWouldNotFit) {
  Canvas canvas(400, 400);
  auto config = layout();  // drawing area x 20..380
  auto legend = HorizontalLegend::create();
  for (const auto& serie : Ondrel::Testing::distinct_series(20)) legend->add_legend(serie);
  legend->draw(canvas.ctx, config);

  Ondrel::Testing::expect_entries_drawn_inside(canvas, *legend.operator->());
  const std::vector<BoundingBox>& boxes = legend->get_entry_boxes();
  int rows = 1;
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    const BoundingBox& previous = boxes[i - 1];
    const BoundingBox& box = boxes[i];
    EXPECT_LE(box.x + box.width, 380) << i;
    if (box.y == previous.y) {
      // An entry's box is its name's width plus the 18 pixels before the name, so 18 comes off
      // again to get the name. A box at 20 and 48 wide holds a name of 30, and the next entry
      // starts at 20 + 30 + 35 = 85.
      EXPECT_EQ(box.x, previous.x + (previous.width - 18) + 35) << "entries follow as in a single row";
    } else {
      ++rows;
      EXPECT_EQ(box.y, previous.y + 10 + 5) << "rows are 10 pixels high and 5 apart";
      EXPECT_EQ(box.x, kXMin) << "a row starts at the left edge";
      // Computes where the entry would have ended on the previous row; a row broken too early
      // would stay within 380 and fail.
      EXPECT_GT(previous.x + (previous.width - 18) + 35 + box.width, 380) << "it did not fit";
    }
  }
  EXPECT_GE(rows, 3);
  const BoundingBox box = legend->get_bounding_box();
  EXPECT_EQ(box.y, kTop);
  // There is a gap between rows but none after the last: three rows give 30 + 10 = 40.
  EXPECT_EQ(box.height, rows * 10 + (rows - 1) * 5);
  EXPECT_LE(box.width, 360 + 35) << "as wide as the widest row and its gap";
}

TEST(HorizontalLegend, RowsGrowWithATallFont) {
  Canvas canvas(400, 400);
  auto legend = HorizontalLegend::create();
  legend->labels->get_font()->set_size(20);
  for (const auto& serie : Ondrel::Testing::distinct_series(12)) legend->add_legend(serie);
  legend->draw(canvas.ctx, layout());
  Ondrel::Testing::expect_entries_drawn_inside(canvas, *legend.operator->());
  const std::vector<BoundingBox>& boxes = legend->get_entry_boxes();
  const double row_height = boxes.front().height;
  EXPECT_GT(row_height, 10);
  EXPECT_GT(boxes.back().y, boxes.front().y);
  for (const BoundingBox& entry : boxes) {
    EXPECT_EQ(entry.height, row_height);
    // The distance from the first row has to be a whole number of steps, so the remainder is 0 in
    // whichever row the entry stands.
    EXPECT_EQ(std::fmod(entry.y - boxes.front().y, row_height + 5), 0) << "rows are their height and 5 pixels apart";
  }
  // The names' ink stays within their rows.
  for (const BoundingBox& entry : boxes) {
    const int above = static_cast<int>(entry.y) - 1;
    for (int x = static_cast<int>(entry.x); x < entry.x + entry.width; ++x) {
      ASSERT_EQ(canvas.at(x, above).alpha, 0) << "ink above the row at " << x << ", " << above;
    }
  }
}

TEST(HorizontalLegend, CutsLongNamesAtTwentyEmsOrTheRowAndKeepsTheNextEntry) {
  const std::string long_name(300, 'w');
  const struct {
    int width;
    double limit;  // of the name, in pixels
  } cases[] = {{800, 20 * 10}, {150, 150 - 40 - 18}};
  // The smaller of two limits applies. At width 800 the row would leave 800 - 40 - 18 = 742, so
  // twenty ems of a size 10 font, 200, decide; at width 150 the row leaves only 92.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Canvas canvas(c.width, 340);
    auto config = layout();
    config->set_width(c.width);  // drawing area from 20 to width - 20
    auto legend = HorizontalLegend::create();
    legend->add_legend(serie_named(long_name.c_str(), rgba(1, 0, 0, 1)));
    legend->add_legend(serie_named("cpu", rgba(0, 0, 1, 1)));
    legend->draw(canvas.ctx, config);
    const BoundingBox name = legend->get_entry_boxes()[0];
    EXPECT_LE(name.width - 18, c.limit);
    // The cut may lose less than 20 pixels of the limit, so a name shortened far too much fails as
    // well.
    EXPECT_GT(name.width - 18, c.limit - 20) << "the room is used";
    EXPECT_LE(name.x + name.width, c.width - 20);
    Ondrel::Testing::expect_entries_drawn_inside(canvas, *legend.operator->());
  }
}

TEST(HorizontalLegend, LayoutStaysDefinedAtTheEndsOfTheIntRange) {
  constexpr int kMin = std::numeric_limits<int32_t>::min();
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  const struct {
    int left, right, top, bottom, width, height;
    double clock_height;
  } cases[] = {
      {kMax, 20, 20, 20, 400, 300, 12},  {kMin, 20, 20, 20, 400, 300, 12}, {20, kMax, 20, 20, 400, 300, 12},
      {20, kMin, 20, 20, 400, 300, 12},  {20, 20, 20, kMin, 400, 300, 12}, {20, 20, 20, kMax, 400, 300, 12},
      {20, 20, kMax, 20, kMax, kMax, 12}, {kMin, kMax, kMin, kMin, kMax, kMax, 1e300},
      {kMax, kMin, kMax, kMax, kMin, kMin, -1e300}, {20, 20, 20, 20, kMin, kMax, NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.right << " " << c.top << " " << c.bottom << " " << c.width
                                    << " " << c.height << " " << c.clock_height);
    auto config = Config::create();
    config->set_width(c.width);
    config->set_height(c.height);
    // The padding takes its sides in the order top, right, bottom, left, unlike the table above.
    config->padding = {AutoPadding::NONE, c.top, c.right, c.bottom, c.left};
    Cairo::TextExtents clock{};
    clock.height = c.clock_height;
    config->x_axis->labels->set_extents(clock);
    auto legend = HorizontalLegend::create();
    for (const auto& serie : Ondrel::Testing::distinct_series(3)) legend->add_legend(serie);
    // Many of these layouts fall far outside so small a canvas, so no pixels are checked, only
    // that the numbers stay finite and the context keeps working.
    Canvas canvas(60, 60);
    legend->draw(canvas.ctx, config);
    EXPECT_EQ(cairo_status(canvas.ctx->cobj()), CAIRO_STATUS_SUCCESS);
    const BoundingBox box = legend->get_bounding_box();
    EXPECT_TRUE(std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height));
    ASSERT_EQ(legend->get_entry_boxes().size(), 3u);
    for (const BoundingBox& entry : legend->get_entry_boxes()) EXPECT_TRUE(std::isfinite(entry.x) && std::isfinite(entry.y));
  }
}
