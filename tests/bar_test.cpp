/*
 * Draws bar renderers onto small image surfaces and reads pixels and bounding boxes back. The
 * points come from values_at and the scale from slow_layout, both given the same 220, the right
 * edge of the drawing area, so that positions can be written down as whole pixels. A renderer is
 * styled before its draw call, as the assertions look at the finished picture. Visibility, debug
 * outlines and refused arguments go through the same path.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <cmath>
#include <vector>

#include "debug_outlines.hpp"
#include "canvas.hpp"
#include "layouts.hpp"
#include "log_capture.hpp"
#include "placed_values.hpp"
#include <ondrel/renderers/bar.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

// A painted rectangle, checked pixel by pixel on both sides of each edge.
struct Rect {
  int left, top, right, bottom;
};

// Right and bottom are exclusive: {110, 180, 160, 280} covers x 110 to 159 and y 180 to 279. Each
// edge is probed at its middle, one pixel inside that must be opaque and one outside that must be
// clear, so an edge between two pixels would fail with a partial alpha.
void expect_bar(const Canvas& canvas, const Rect& r, const char* name) {
  const int mid_x = (r.left + r.right) / 2, mid_y = (r.top + r.bottom) / 2;
  for (auto [x, y, inside] : {std::tuple{r.left, mid_y, true}, {r.left - 1, mid_y, false},
                              {r.right - 1, mid_y, true}, {r.right, mid_y, false},
                              {mid_x, r.top, true}, {mid_x, r.top - 1, false},
                              {mid_x, r.bottom - 1, true}, {mid_x, r.bottom, false}}) {
    // Lets a rectangle touch or leave the surface: with top -1 the probes at y -1 and -2 drop out.
    // There is no such check on the right, so r.right must stay below the surface's width.
    if (x < 0 || y < 0 || y >= canvas.surface->get_height()) continue;
    EXPECT_EQ(canvas.at(x, y).alpha, inside ? 255 : 0) << name << " at " << x << ", " << y;
  }
}

int painted(const Canvas& canvas) {
  int count = 0;
  for (int x = 0; x < canvas.surface->get_width(); ++x) {
    for (int y = 0; y < canvas.surface->get_height(); ++y) count += canvas.at(x, y).alpha > 0;
  }
  return count;
}


}  // namespace

// Drawing area x 20..220, y 20..280, ry 2.5: the value 32 lies at y 200, 40 at 180, 12 at 250.
TEST(Bar, BarsStandOnTheBottomEdgeLeftOfTheirPoints) {
  struct Case {
    const char* name;
    Glib::RefPtr<Values> values;
    std::vector<Rect> bars;
    std::vector<std::pair<int, int>> empty;
  };
  // A bar ends at its point and reaches five sixths of the way back to the point before: from 110
  // to 160 for points at 100 and 160, from 165 to 190 for points at 160 and 190. A point without a
  // drawn predecessor gets no bar. A value v rises 2.5 v above y 280, so -8 hangs down to 300.
  const std::vector<Case> cases = {
      {"three values", values_at(220, {{100, 32}, {160, 40}, {220, 12}}),
       {{110, 180, 160, 280}, {170, 250, 220, 280}},
       {{105, 270}, {165, 270}}},
      {"oldest point left of the padding", values_at(220, {{10, 32}, {160, 40}, {220, 12}}),
       {{170, 250, 220, 280}},
       {{100, 270}, {40, 270}, {159, 270}}},
      {"gaps have no bar and give none to the next point",
       values_at(220, {{100, 32}, {130, NAN}, {160, 40}, {190, 20}, {220, 12}}),
       {{165, 230, 190, 280}, {195, 250, 220, 280}},
       {{125, 270}, {150, 270}, {130, 10}}},
      {"a negative value hangs below the bottom edge", values_at(220, {{100, 32}, {160, -8}, {220, 12}}),
       {{110, 280, 160, 300}, {170, 250, 220, 280}},
       {}},
      {"a huge value reaches past the top", values_at(220, {{100, 32}, {160, 1e300}, {220, 12}}),
       {{110, -1, 160, 280}, {170, 250, 220, 280}},
       {}},
  };
  for (const Case& c : cases) {
    Canvas canvas(240, 300);
    auto renderer = Bar::create(c.values);
    renderer->get_line()->set_color(rgba(0, 0, 1, 1));
    renderer->draw(canvas.ctx, slow_layout(220));
    for (const Rect& bar : c.bars) expect_bar(canvas, bar, c.name);
    for (auto [x, y] : c.empty) EXPECT_EQ(canvas.at(x, y).alpha, 0) << c.name << " at " << x << ", " << y;
    // The alpha checks would pass in any colour; this one ties the fill to the line's blue.
    EXPECT_EQ(canvas.at(c.bars.back().right - 1, c.bars.back().bottom - 1).blue, 255) << c.name;
    // A leftover current point would join whatever path is drawn next on the same context.
    EXPECT_FALSE(canvas.ctx->has_current_point()) << c.name;
  }
}

TEST(Bar, BoxSpansThePointsDownToTheBottomEdge) {
  auto renderer = Bar::create(values_at(220, {{100, 32}, {160, 40}, {220, 12}}));
  Canvas canvas(240, 300);
  renderer->draw(canvas.ctx, slow_layout(220));
  const BoundingBox box = renderer->get_bounding_box();
  // The box starts at the oldest point, 100, although the first bar starts at 110.
  EXPECT_NEAR(box.x, 100, 1e-3);
  EXPECT_DOUBLE_EQ(box.y, 180);
  EXPECT_NEAR(box.width, 120, 1e-3);
  EXPECT_DOUBLE_EQ(box.height, 100);
}

TEST(Bar, PaintsNothingWhenHiddenEmptyOrASingleValue) {
  struct Case {
    const char* name;
    Glib::RefPtr<Values> values;
    bool hidden, keeps_box;
  };
  // The box is preset to {1, 2, 3, 4} to see who writes it. Hidden and empty frames leave it
  // alone, while a single value moves it although there is no bar to paint.
  const std::vector<Case> cases = {{"hidden", values_at(220, {{160, 40}, {220, 12}}), true, true},
                                   {"empty", Values::create(3), false, true},
                                   {"single value", values_at(220, {{220, 12}}), false, false}};
  for (const Case& c : cases) {
    Canvas canvas(240, 300);
    auto renderer = Bar::create(c.values);
    renderer->bounding_box = {1, 2, 3, 4};
    renderer->set_visible(!c.hidden);
    renderer->draw(canvas.ctx, slow_layout(220));
    EXPECT_EQ(painted(canvas), 0) << c.name;
    EXPECT_EQ(renderer->get_bounding_box().x == 1, c.keeps_box) << c.name;
  }
}

TEST(Bar, InvisibleStyleFillsWithTheContextsSource) {
  Canvas canvas(240, 300);
  canvas.ctx->set_source_rgba(0, 1, 0, 1);
  auto renderer = Bar::create(values_at(220, {{160, 40}, {220, 12}}));
  renderer->get_line()->set_color(rgba(1, 0, 0, 1));
  renderer->get_line()->set_visible(false);
  renderer->draw(canvas.ctx, slow_layout(220));
  // Inside the one bar, which spans x 170 to 220 and y 250 to 280.
  EXPECT_EQ(canvas.at(200, 270).green, 255);
  EXPECT_EQ(canvas.at(200, 270).red, 0);
}

TEST(Bar, DebugOutlineIsStrokedInTheLineStyleAndSkippedForAnAllGapFrame) {
  DebugOutlines debug;
  {
    Canvas canvas(240, 300);
    auto renderer = Bar::create(values_at(220, {{100, 32}, {160, 40}, {220, 12}}));
    renderer->get_line()->set_color(rgba(1, 0, 0, 1));
    renderer->get_line()->set_width(2);
    renderer->draw(canvas.ctx, slow_layout(220));
    // A stroke 2 wide around x 100 covers 99 to 101. The bars begin at 110, so paint here can only
    // come from the outline.
    EXPECT_EQ(canvas.at(100, 230).red, 255) << "left edge of the box (100, 180, 120, 100)";
    EXPECT_EQ(canvas.at(105, 180).alpha, 255) << "top edge";
  }
  Canvas canvas(240, 300);
  auto renderer = Bar::create(values_at(220, {{160, NAN}, {220, INFINITY}}));
  renderer->get_line()->set_width(2);
  renderer->draw(canvas.ctx, slow_layout(220));
  EXPECT_EQ(painted(canvas), 0);
}

TEST(Bar, MissingArgumentsAreRefused) {
  Canvas canvas(10, 10);
  LogCapture log;
  EXPECT_FALSE(Bar::create({}));
  auto renderer = Bar::create(values_at(220, {{160, 40}, {220, 12}}));
  renderer->draw({}, slow_layout(220));
  renderer->draw(canvas.ctx, {});
  // One for the missing values, one for the missing context and one for the missing layout.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 3);
  EXPECT_EQ(renderer->get_bounding_box().width, 0);
}
