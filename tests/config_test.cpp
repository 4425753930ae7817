/*
 * Checks how a chart's size, padding and measured labels become its drawing area, and how moments
 * map to horizontal pixels. configure() recomputes the padding sides flagged in padding.smart,
 * measuring text on the given context, and boundaries() then subtracts the padding from the size.
 * A test that expects measured padding must therefore call configure() before reading it.
 * time_window() combines the drawing width with either the axis' tick settings or an explicit
 * view.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <optional>

#include "canvas.hpp"
#include <ondrel/core/drawable.hpp>
#include <ondrel/layout/config.hpp>
#include "log_capture.hpp"

using namespace Ondrel;
using Ondrel::Testing::Canvas;

namespace {

// A drawable that only reports a box, standing in for a legend.
class FixedBox : public Glib::Object, public Drawable {
public:
  // The constructor is private, so an instance can only be made here, where the RefPtr takes over
  // its initial reference.
  static Glib::RefPtr<FixedBox> create(double height) { return Glib::RefPtr<FixedBox>(new FixedBox(height)); }
  void draw(const Cairo::RefPtr<Cairo::Context>&, const std::shared_ptr<Config>&) override {}
  BoundingBox get_bounding_box() const override { return {0, 0, 0, height_}; }
  bool get_visible() const override { return true; }
  void set_visible(bool) override {}

private:
  // Glib::ObjectBase is a virtual base, so this most derived class must initialise it; passing a
  // name registers a GType of its own.
  explicit FixedBox(double height) : Glib::ObjectBase("OndrelTestFixedBox"), height_(height) {}
  double height_;
};

Cairo::TextExtents measured(const Cairo::RefPtr<Cairo::Context>& ctx, const Font& font, const char* text) {
  // The font has to be set first, because Cairo measures with the context's current font.
  font.configure(ctx);
  Cairo::TextExtents extents{};
  ctx->get_text_extents(text, extents);
  return extents;
}

void hide_labels(Config& config) {
  config.x_axis->labels->set_visible(false);
  config.y_axis->labels->set_visible(false);
}

}  // namespace

TEST(Config, BoundariesWithoutSmartPadding) {
  Canvas canvas(1, 1);
  auto config = Config::create();
  config->padding.smart = AutoPadding::NONE;
  config->set_width(400);
  config->set_height(300);
  // No side is flagged, so the default padding of 20 survives: 400 - 20 - 20 = 360 and 300 - 20 -
  // 20 = 260.
  config->configure(canvas.ctx, {});
  const Boundaries b = config->boundaries();
  EXPECT_EQ(b.x.min, 20);
  EXPECT_EQ(b.x.max, 380);
  EXPECT_EQ(b.y.min, 20);
  EXPECT_EQ(b.y.max, 280);
  EXPECT_EQ(b.width, 360);
  EXPECT_EQ(b.height, 260);
}

TEST(Config, HiddenLabelsBeforeTheFirstAllocation) {
  Canvas canvas(1, 1);
  auto config = Config::create();
  hide_labels(*config);
  config->configure(canvas.ctx, {});
  EXPECT_EQ(config->padding.top, 10);
  EXPECT_EQ(config->padding.right, 10);
  EXPECT_EQ(config->padding.bottom, 15);
  EXPECT_EQ(config->padding.left, 0);
  // The size was never set and counts as 0, so the area turns negative instead of stopping at 0:
  // the height is 0 - 10 - 15 = -25.
  const Boundaries b = config->boundaries();
  EXPECT_EQ(b.x.min, 0);
  EXPECT_EQ(b.x.max, -10);
  EXPECT_EQ(b.y.min, 10);
  EXPECT_EQ(b.y.max, -15);
  EXPECT_EQ(b.width, -10);
  EXPECT_EQ(b.height, -25);
}

TEST(Config, PaddingFollowsTheMeasuredLabels) {
  for (const char* unit : {"", "ms"}) {
    Canvas canvas(1, 1);
    auto config = Config::create();
    config->y_axis->set_unit(unit);
    config->y_axis->update_bounds(100);
    config->set_width(400);
    config->set_height(300);
    config->configure(canvas.ctx, {});

    // The room reserved is wider than the plain value: with the unit "ms", the text measured for a
    // bound of 100 is "100msms".
    const std::string label = std::string("100") + (*unit ? "msms" : "__");
    const auto value_label = measured(canvas.ctx, *config->y_axis->labels->get_font(), label.c_str());
    const auto clock = measured(canvas.ctx, *config->x_axis->labels->get_font(), "00:00:00");
    EXPECT_EQ(config->y_axis->labels->get_extents().width, value_label.width) << unit;
    EXPECT_EQ(config->padding.left, static_cast<int>(value_label.width)) << unit;
    // The width is truncated before it is halved: a clock 51.7 wide gives 51 / 2 + 10 = 35.
    EXPECT_EQ(config->padding.right, static_cast<int>(clock.width) / 2 + 10);
    EXPECT_EQ(config->padding.bottom, static_cast<int>(clock.height) + 15);
    EXPECT_EQ(config->padding.top, 10);
    // The bound of 100 gets 11.8% headroom. The factor is widened from float because a double
    // 1.118 would shift the ratio by more than 1e-9.
    EXPECT_NEAR(config->y_axis->get_ratio(), config->boundaries().height / (static_cast<double>(1.118f) * 100), 1e-9);
  }
}

TEST(Config, LegendBoxReservesRoomBelowOnlyWithTheBottomFlag) {
  Canvas canvas(1, 1);
  auto config = Config::create();
  config->x_axis->labels->set_visible(false);
  config->configure(canvas.ctx, FixedBox::create(10.9));
  // The legend height is truncated, 10.9 to 10, and a gap of 5 is added, which stays even for a
  // height of 0.
  EXPECT_EQ(config->padding.bottom, 15 + 10 + 5);
  config->configure(canvas.ctx, FixedBox::create(0));
  EXPECT_EQ(config->padding.bottom, 15 + 0 + 5) << "never accumulates";
  config->configure(canvas.ctx, FixedBox::create(1e300));
  EXPECT_EQ(config->padding.bottom, INT32_MAX) << "a legend taller than any window saturates";

  // Assigning the flags drops the bottom one, so configure() must leave the 7 alone although a
  // legend is passed.
  config->padding.smart = AutoPadding::TOP | AutoPadding::LEFT;
  config->padding.bottom = 7;
  config->padding.left = 3;
  config->configure(canvas.ctx, FixedBox::create(10));
  EXPECT_EQ(config->padding.bottom, 7);
  EXPECT_NE(config->padding.left, 3) << "a flagged side is recomputed";
}

TEST(Config, ClearedFlagKeepsTheApplicationsSide) {
  Canvas canvas(1, 1);
  auto config = Config::create();
  config->padding.smart &= ~AutoPadding::LEFT;
  config->padding.left = 50;
  // Several frames show that the kept side does not drift when configure() runs again.
  for (int frame = 0; frame < 3; ++frame) {
    config->configure(canvas.ctx, {});
    EXPECT_EQ(config->boundaries().x.min, 50);
  }
}

TEST(Config, AbsurdSizesAndPaddingsSaturateInsteadOfOverflowing) {
  auto config = Config::create();
  config->padding.smart = AutoPadding::NONE;
  config->set_width(INT32_MAX);
  config->set_height(INT32_MIN);
  config->padding.left = INT32_MIN;
  config->padding.right = -5;
  config->padding.top = INT32_MAX;
  config->padding.bottom = 5;
  // Plain int arithmetic would overflow here: the right edge is INT32_MAX - (-5), and the height
  // is INT32_MIN - INT32_MAX - 5. Each result must stop at the nearest int limit.
  const Boundaries b = config->boundaries();
  EXPECT_EQ(b.x.max, INT32_MAX);
  EXPECT_EQ(b.width, INT32_MAX);
  EXPECT_EQ(b.y.max, INT32_MIN);
  EXPECT_EQ(b.height, INT32_MIN);
}

TEST(Config, NullContextIsRefused) {
  Ondrel::Testing::LogCapture log;
  auto config = Config::create();
  config->configure({}, {});
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1);
  // 20 is the untouched default; a configure() that went ahead would have set the flagged top side
  // to 10.
  EXPECT_EQ(config->padding.top, 20);
}

TEST(Config, TimeWindowFollowsTheClockAndTheAxisUntilAViewIsSet) {
  auto config = Config::create();
  config->padding.smart = AutoPadding::NONE;
  config->set_width(400);
  config->set_height(300);
  config->x_axis->set_tick_length(50);
  config->x_axis->set_tick_interval(4);

  // The clock is read on both sides of the call, in whole milliseconds, so the live end must fall
  // between the readings.
  const double before = static_cast<double>(g_get_real_time() / 1000);
  const TimeWindow live = config->time_window();
  const double after = static_cast<double>(g_get_real_time() / 1000);
  EXPECT_GE(live.end, before);
  EXPECT_LE(live.end, after);
  // 50 pixels per tick of 4 seconds is 12.5 pixels per second.
  EXPECT_EQ(live.pixels_per_second, 12.5);

  struct Case {
    TimeView view;
    int width;
    double end;
    double pixels_per_second;
  };
  // 360 pixels across a 400-pixel widget; a span without a drawing area, or one that is
  // not a length, keeps the axis' scale.
  const Case cases[] = {
      {{5000.0, std::nullopt}, 400, 5000, 12.5},
      {{5000.0, 90.0}, 400, 5000, 4},
      {{-1.5, 0.5}, 400, -1.5, 720},
      {{5000.0, 90.0}, 40, 5000, 12.5},
      {{5000.0, 0.0}, 400, 5000, 12.5},
      {{5000.0, -3.0}, 400, 5000, 12.5},
  };
  // A usable span sets the scale: 360 pixels over 90 seconds is 4. At a width of 40 the padding
  // uses up everything, 40 - 20 - 20 = 0, so the axis' 12.5 stays.
  for (const Case& c : cases) {
    config->view = c.view;
    config->set_width(c.width);
    const TimeWindow window = config->time_window();
    EXPECT_EQ(window.end, c.end);
    EXPECT_EQ(window.pixels_per_second, c.pixels_per_second) << c.width;
  }
}

TEST(TimeWindow, PositionsAndMomentsAreInverse) {
  const TimeWindow window{1781870407900.0, 7.5};
  EXPECT_EQ(window.x_of(window.end, 380), 380);
  // Moments are in milliseconds and the scale is per second: 2000 ms back is 2 * 7.5 = 15 pixels
  // left of 380.
  EXPECT_EQ(window.x_of(window.end - 2000, 380), 365);
  EXPECT_EQ(window.time_at(365, 380), window.end - 2000);
  // Doubles near 1.78e12 are about 0.00024 ms apart, so rounding a moment can move its position by
  // nearly 1e-6 pixel; exact equality would be too strict. Positions outside the drawing area must
  // convert as well.
  for (const double x : {-200.0, 0.0, 123.25, 380.0, 500.0}) EXPECT_NEAR(window.x_of(window.time_at(x, 380), 380), x, 1e-6);
}
