/*
 * Draws horizontal lines at a fixed value, or at a buffer's lowest or highest value, onto a small
 * canvas and reads the pixels back. serie_of fills a serie, the renderer made from it draws with
 * the shared fixed layout, and expect_line_at compares probes and a pixel total with a row worked
 * out by hand as y = 280 - value * 2.5. Refused arguments are checked by counting critical log
 * lines, so the capture has to be in place before those calls.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "debug_outlines.hpp"
#include "canvas.hpp"
#include "layouts.hpp"
#include "log_capture.hpp"
#include "ondrel.hpp"

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

Glib::RefPtr<Serie> serie_of(std::initializer_list<double> values) {
  auto serie = Serie::create("s", Line::create(Values::create(10)));
  for (double value : values) serie->add(value);
  return serie;
}

// The comparison yields 0 or 1, so the sum counts pixels with ink of whatever strength; a faint
// antialiased edge counts as much as a solid pixel.
int painted(const Canvas& canvas) {
  int count = 0;
  for (int x = 0; x < canvas.surface->get_width(); ++x) {
    for (int y = 0; y < canvas.surface->get_height(); ++y) count += canvas.at(x, y).alpha > 0;
  }
  return count;
}

// A line of width 2 at y covers rows y - 1 and y, from x.min 20 to x.max 380.
void expect_line_at(const Canvas& canvas, int y, const std::string& name) {
  for (auto [x, row, inside] : {std::tuple{20, y, true}, {379, y, true}, {200, y - 1, true}, {19, y, false},
                                {380, y, false}, {200, y - 2, false}, {200, y + 1, false}}) {
    EXPECT_EQ(canvas.at(x, row).alpha, inside ? 255 : 0) << name << " at " << x << ", " << row;
  }
  // The seven probes look at the two ends and one column; the total catches stray ink elsewhere,
  // since two rows of 360 pixels make exactly 720.
  EXPECT_EQ(painted(canvas), 2 * 360) << name;
}


}  // namespace

// Drawing area x 20..380, bottom edge y 280, ry 2.5.
TEST(ReferenceLines, HeightsFromTheValueTheBufferOrTheAxis) {
  struct Case {
    std::string name;
    std::function<Glib::RefPtr<SerieRenderer>()> make;
    std::vector<double> axis_values;  // what the chart's series pushed into the value axis
    std::optional<int> y;             // none: nothing drawn
  };
  const std::vector<Case> cases = {
      {"threshold 0 on the bottom edge", [] { return ThresholdLine::create(0); }, {}, 280},
      {"threshold 40", [] { return ThresholdLine::create(40); }, {}, 180},
      {"min of 10, 30, 20", [] { return MinBoundLine::from_serie(serie_of({10, 30, 20})); }, {}, 255},
      {"max of 10, 30, 20", [] { return MaxBoundLine::from_serie(serie_of({10, 30, 20})); }, {}, 205},
      {"min of its own buffer", [] { return MinBoundLine::create(serie_of({12, 30})->get_values()); }, {}, 250},
      {"max with an empty buffer follows the axis", [] { return MaxBoundLine::create(); }, {4, 40}, 180},
      {"min after clear follows the axis, not the buffer's bounds",
       [] {
         // The serie once held 10 and 30. If the cleared buffer still counted with its old
         // minimum, the line would lie at 280 - 10 * 2.5 = 255; the expected 270 comes from the
         // axis's 4.
         auto serie = serie_of({10, 30});
         serie->clear();
         return MinBoundLine::from_serie(serie);
       },
       {4, 40}, 270},
      {"min without any bound", [] { return MinBoundLine::create(Values::create(5)); }, {}, std::nullopt},
      {"max without any bound", [] { return MaxBoundLine::create(); }, {}, std::nullopt},
      {"min of an infinite value", [] { return MinBoundLine::from_serie(serie_of({-INFINITY, 3})); }, {}, std::nullopt},
      {"max of an infinite value", [] { return MaxBoundLine::from_serie(serie_of({3, INFINITY})); }, {}, std::nullopt},
      {"max of NaN values only", [] { return MaxBoundLine::from_serie(serie_of({NAN})); }, {4, 40}, std::nullopt},
      {"threshold NaN", [] { return ThresholdLine::create(NAN); }, {}, std::nullopt},
      {"threshold infinite", [] { return ThresholdLine::create(INFINITY); }, {}, std::nullopt},
      {"threshold far above, out of sight", [] { return ThresholdLine::create(1e300); }, {}, std::nullopt},
      {"threshold far below, out of sight", [] { return ThresholdLine::create(-1e300); }, {}, std::nullopt},
      // 2^24 pixels below y = 180, where Cairo's 24.8 fixed point would wrap back onto y = 180.
      {"threshold 2^24 pixels below", [] { return ThresholdLine::create((280 - 16777216.0 - 180) / 2.5); }, {},
       std::nullopt},
  };
  for (const Case& c : cases) {
    Canvas canvas(400, 300);
    auto config = fixed_layout();
    // Pushing the bounds straight into the axis shows the fallback for an empty buffer without
    // needing another serie that holds values.
    for (double value : c.axis_values) config->y_axis->update_bounds(value);
    auto renderer = c.make();
    renderer->get_line()->set_width(2);
    renderer->draw(canvas.ctx, config);
    if (c.y) {
      expect_line_at(canvas, *c.y, c.name);
    } else {
      EXPECT_EQ(painted(canvas), 0) << c.name;
    }
    EXPECT_EQ(canvas.ctx->get_line_width(), 2) << c.name << ": the style is applied either way";
    // A path left on the context would be stroked or filled together with whatever is drawn next.
    EXPECT_FALSE(canvas.ctx->has_current_point()) << c.name;
  }
}

TEST(ReferenceLines, ThresholdValueNotifiesOnChangeAndMovesTheNextFrame) {
  auto threshold = ThresholdLine::create(40);
  threshold->get_line()->set_width(2);
  EXPECT_FALSE(threshold->get_values());
  int notified = 0;
  threshold->property_value().signal_changed().connect([&] { ++notified; });
  // Writing the value it already has must stay silent; the counter moves only with the 50, whose
  // row is 280 - 50 * 2.5 = 155.
  threshold->set_value(40);
  EXPECT_EQ(notified, 0);
  threshold->set_value(50);
  EXPECT_EQ(notified, 1);
  Canvas canvas(400, 300);
  threshold->draw(canvas.ctx, fixed_layout());
  expect_line_at(canvas, 155, "threshold 50");
}

TEST(ReferenceLines, BufferIsSharedWithTheSerieOrOwned) {
  auto serie = serie_of({1});
  EXPECT_EQ(MinBoundLine::from_serie(serie)->get_values(), serie->get_values());
  EXPECT_EQ(MaxBoundLine::from_serie(serie)->get_values(), serie->get_values());
  // Without a serie to share from, the line makes a buffer for itself, empty and with room for
  // 1000 values.
  auto own = MaxBoundLine::create()->get_values();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->get_buffer_size(), 1000);
  EXPECT_TRUE(own->empty());
}

TEST(ReferenceLines, HiddenInvisibleStyleAndNoBoxOrOutline) {
  const std::vector<std::function<Glib::RefPtr<SerieRenderer>()>> makers = {
      [] { return ThresholdLine::create(40); },
      [] { return MinBoundLine::from_serie(serie_of({40})); },
      [] { return MaxBoundLine::from_serie(serie_of({40})); },
  };
  DebugOutlines debug;
  for (const auto& make : makers) {
    auto renderer = make();
    const std::string name = G_OBJECT_TYPE_NAME(renderer->gobj());
    {
      Canvas canvas(400, 300);
      renderer->set_visible(false);
      renderer->draw(canvas.ctx, fixed_layout());
      EXPECT_EQ(painted(canvas), 0) << name << " hidden";
      renderer->set_visible(true);
    }
    Canvas canvas(400, 300);
    canvas.ctx->set_source_rgba(0, 1, 0, 1);
    canvas.ctx->set_line_width(2);
    // An invisible style differs from a hidden renderer: the line is still drawn, but with the
    // green source and the width 2 already set on the context.
    renderer->get_line()->set_visible(false);
    // A box set beforehand shows two things: its outline would break the total of 720 pixels, and
    // its x and height must still be 30 and 100 after drawing.
    renderer->bounding_box = {30, 30, 100, 100};
    renderer->draw(canvas.ctx, fixed_layout());
    expect_line_at(canvas, 180, name + " in the context's style, without the outline");
    EXPECT_EQ(canvas.at(200, 180).green, 255) << name;
    EXPECT_EQ(renderer->get_bounding_box().x, 30) << name;
    EXPECT_EQ(renderer->get_bounding_box().height, 100) << name;
  }
}

TEST(ReferenceLines, MissingArgumentsAreRefused) {
  Canvas canvas(10, 10);
  LogCapture log;
  // A serie around a threshold has no buffer, which makes it a non-null argument that the bound
  // lines must still refuse.
  auto bufferless = Serie::create("t", ThresholdLine::create(1));
  EXPECT_FALSE(MinBoundLine::create({}));
  EXPECT_FALSE(MinBoundLine::from_serie({}));
  EXPECT_FALSE(MinBoundLine::from_serie(bufferless));
  EXPECT_FALSE(MaxBoundLine::from_serie({}));
  EXPECT_FALSE(MaxBoundLine::from_serie(bufferless));
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 5);
  const std::vector<Glib::RefPtr<SerieRenderer>> renderers = {
      ThresholdLine::create(1), MinBoundLine::from_serie(serie_of({1})), MaxBoundLine::create()};
  for (const auto& renderer : renderers) {
    // Three renderers, each missing first the context and then the layout, add 3 * 2 = 6 criticals
    // to the 5 above.
    renderer->draw({}, fixed_layout());
    renderer->draw(canvas.ctx, {});
  }
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 11);
}
