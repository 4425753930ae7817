/*
 * Checks how a chart chooses the stretch of time it shows, and how mouse and keyboard move it. A
 * chart either follows the clock or is paused at span_end, with span_length setting the zoom and 0
 * standing for the axis' own scale. The tests share one zigzag chart: the first group renders it
 * to image surfaces, the others put it in a window and send synthetic events. After an event they
 * read the span back from the chart, and pictures are compared only where the time shown is known
 * to be the same.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "canvas.hpp"
#include "ink.hpp"
#include "log_capture.hpp"
#include "main_loop.hpp"
#include "pixel_difference.hpp"
#include "shown_widget.hpp"
#include "synthetic_events.hpp"
#include <ondrel/chart/chart.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using Ondrel::Testing::Canvas;
using Ondrel::Testing::InkBox;
using Ondrel::Testing::iterate_for;
using Ondrel::Testing::iterate_until;
using Ondrel::Testing::ShownWidget;
using Ondrel::Testing::SyntheticEvents;
using Ondrel::Testing::differing_box;
using Ondrel::Testing::same_pixels;
using Ondrel::Testing::LogCapture;

namespace {

// Divided as integers first, so the result is a whole number of milliseconds like the timestamps
// it is compared with.
double now_ms() { return static_cast<double>(g_get_real_time() / 1000); }

// A 400 x 300 chart with fixed padding 20 (drawing area x 20..380, y 20..280, 6 pixels
// per second) holding a zigzag line stamped every 2.5 s over the last two minutes: any
// shift of the time axis by a fraction of a pixel changes its pixels.
struct ZigzagChart {
  explicit ZigzagChart(double newest = now_ms()) : chart(layout()) {
    serie = Serie::create("zigzag", Line::create(Values::create(100)));
    serie->set_main_color(rgba(1, 0.5, 0, 1));
    serie->get_line()->set_width(1.5);
    chart.add_serie(serie);
    // Oldest first: 49 values, from 120 s before newest up to newest itself, which is a 20 because
    // i is 0 there.
    for (int i = 48; i >= 0; --i) serie->add_with_timestamp(i % 2 == 0 ? 20 : 80, static_cast<int64_t>(newest) - 2500 * i);
  }

  // Static because it runs in the constructor's initializer list, before the members exist.
  static std::shared_ptr<Config> layout() {
    auto config = Config::create();
    config->set_width(400);
    config->set_height(300);
    config->padding.smart = AutoPadding::NONE;
    // Pins the top of the y axis, so values added during a test do not rescale the picture.
    config->y_axis->fixed_max = 104;
    return config;
  }

  // Holds what render paints and nothing the widget adds on top, which is how the live marker is
  // found later by comparing the two.
  Canvas frame() {
    Canvas canvas(400, 300);
    chart.render(canvas.ctx);
    return canvas;
  }

  Chart chart;
  Glib::RefPtr<Serie> serie;
};

}  // namespace

TEST(ChartView, FollowsLiveAtTheTimeAxisScaleByDefault) {
  ZigzagChart zigzag;
  Chart& chart = zigzag.chart;
  EXPECT_TRUE(chart.get_follows_live());
  EXPECT_EQ(chart.get_span_end(), 0);
  EXPECT_EQ(chart.get_span_length(), 0);

  // The frame reads the clock itself, so its moment is only known to lie between these two
  // readings.
  const double before = now_ms();
  zigzag.frame();
  const double after = now_ms();
  const TimeWindow window = chart.get_time_window();
  EXPECT_GE(window.end, before);
  EXPECT_LE(window.end, after);
  EXPECT_EQ(window.pixels_per_second, chart.config->x_axis->get_ratio());

  // The projection of that frame: newest value at the right edge less its drift, every
  // other one further left by its age relative to the newest, at the axis' ratio.
  const Glib::RefPtr<Values> values = zigzag.serie->get_values();
  const auto points = Points::create(values, chart.config);
  const double rx = chart.config->x_axis->get_ratio();
  const double newest = values->last().timestamp;
  // How far the newest value has drifted left by the time of the frame: 50 ms at 6 pixels per
  // second make 0.3 pixels.
  const double delta = (rx * (window.end - newest)) / 1000;
  for (std::size_t i = 0; i < values->size(); ++i) {
    // Compared exactly, so the order of the operations matters: an algebraically equal form may
    // differ in the last bit and fail.
    EXPECT_EQ(points->get(i).x, 380 - ((newest - values->get(i).timestamp) / 1000) * rx - delta) << i;
  }
}

TEST(ChartView, ALiveFrameIsTheFramePausedAtItsMoment) {
  ZigzagChart live;
  const Canvas live_frame = live.frame();
  const double shown = live.chart.get_time_window().end;

  // Built on the live chart's newest timestamp rather than on the clock, so both charts hold the
  // same values.
  ZigzagChart paused(live.serie->get_values()->last().timestamp);
  paused.chart.set_span_end(shown);
  EXPECT_TRUE(same_pixels(live_frame, paused.frame()));
  // Shows that the comparison is sharp enough to notice a shift of less than a pixel.
  paused.chart.set_span_end(shown - 100);  // 0.6 pixels
  EXPECT_FALSE(same_pixels(live_frame, paused.frame()));
}

TEST(ChartView, PausingFreezesTheLastFrameAndKeepsStoringValues) {
  ZigzagChart zigzag;
  Chart& chart = zigzag.chart;
  zigzag.frame();
  const double shown = chart.get_time_window().end;
  std::vector<const char*> notified;
  chart.property_span_end().signal_changed().connect([&] { notified.push_back("span-end"); });
  chart.property_follows_live().signal_changed().connect([&] { notified.push_back("follows-live"); });

  iterate_for(50);  // the clock moves on before the pause
  // span_end is announced first, so a listener on follows-live already finds the new end in place.
  chart.set_follows_live(false);
  EXPECT_EQ(notified, (std::vector<const char*>{"span-end", "follows-live"}));
  EXPECT_EQ(chart.get_span_end(), shown) << "the right edge of the frame on screen";

  const std::size_t stored = zigzag.serie->get_values()->size();
  // Stored while paused, although they lie to the right of the frozen edge and do not show.
  for (int i = 0; i < 5; ++i) chart.add_value(zigzag.serie, 50);
  EXPECT_EQ(zigzag.serie->get_values()->size(), stored + 5);
  const Canvas first = zigzag.frame();
  iterate_for(300);  // 1.8 pixels of drift, had the chart followed the clock
  EXPECT_TRUE(same_pixels(first, zigzag.frame()));

  chart.set_follows_live(true);
  zigzag.frame();
  // At least 300 ms of loop time have passed since the pause, and the chart catches up with the
  // clock at once.
  EXPECT_GT(chart.get_time_window().end, shown + 300);
  // Resuming adds a single notification to the two from the pause.
  EXPECT_EQ(notified.size(), 3u);
}

TEST(ChartView, PropertiesNotifyOnlyOnChangeAndRefuseWhatIsNoTime) {
  ZigzagChart zigzag;
  Chart& chart = zigzag.chart;
  int live = 0, end = 0, length = 0;
  chart.property_follows_live().signal_changed().connect([&] { ++live; });
  chart.property_span_end().signal_changed().connect([&] { ++end; });
  chart.property_span_length().signal_changed().connect([&] { ++length; });

  // Both calls repeat the current value and must stay silent.
  chart.set_follows_live(true);
  chart.set_span_length(0);
  EXPECT_EQ(live + end + length, 0);

  // One call changes two properties, the end and follows-live. Repeating it changes neither.
  chart.set_span_end(1781870407900.0);
  EXPECT_FALSE(chart.get_follows_live()) << "an end of its own pauses the chart";
  chart.set_span_end(1781870407900.0);
  chart.set_span_length(90);
  chart.set_span_length(90);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(length, 1);
  const TimeWindow window = chart.get_time_window();
  EXPECT_EQ(window.end, 1781870407900.0);
  EXPECT_EQ(window.pixels_per_second, 4) << "360 pixels for 90 seconds";

  LogCapture log;
  chart.set_span_end(NAN);
  chart.set_span_end(INFINITY);
  chart.set_span_length(-1);
  chart.set_span_length(NAN);
  chart.set_span_length(INFINITY);
  // One critical per refused call, and neither property nor the three counters move.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 5);
  EXPECT_EQ(chart.get_span_end(), 1781870407900.0);
  EXPECT_EQ(chart.get_span_length(), 90);
  EXPECT_EQ(live + end + length, 3);
}

namespace {

// The zigzag chart alone in a 400 x 300 window, on screen and drawn once.
class ShownZigzag : public ZigzagChart {
public:
  // The base class is built first and destroyed last, so the chart exists before the window takes
  // it and outlives that window. Among the members shown must come before events, which refers
  // into it.
  ShownZigzag() : shown(chart, 400, 300), events(shown.events) {}

  Canvas widget_frame() { return shown.widget_frame(); }
  double x_of_newest() const { return Points::create(serie->get_values(), chart.config)->last().x; }

  ShownWidget shown;
  SyntheticEvents& events;
};

}  // namespace

TEST(ChartNavigation, DraggingScrollsByTheDraggedTimeWithinTheHistory) {
  ShownZigzag shown;
  Chart& chart = shown.chart;
  const double end = chart.get_time_window().end;
  const double newest_x = shown.x_of_newest();

  // 60 pixels at 6 per second are 10 s. Later drags start from where the previous one left the
  // view: 30 pixels to the left give 5 of those seconds back.
  shown.events.drag(200, 150, 260, 150);  // 60 pixels to the right: 10 s back
  EXPECT_FALSE(chart.get_follows_live());
  EXPECT_EQ(chart.get_span_end(), end - 10000);
  EXPECT_NEAR(shown.x_of_newest(), newest_x + 60, 1e-9) << "the picture follows the pointer";

  shown.events.drag(200, 150, 170, 150);
  EXPECT_EQ(chart.get_span_end(), end - 5000);

  // The drag asks for an end about 52 s after the oldest value. The span is 60 s long, so the end
  // stops 60 s after it.
  shown.events.drag(10, 150, 390, 150);  // 63 s back: the oldest value stops at the left edge
  const double oldest = shown.serie->get_values()->first().timestamp;
  EXPECT_EQ(chart.get_span_end() - oldest, 60000);

  // Dragging back 390 pixels asks for 65 s, some 5 s beyond the newest value and into the future.
  // The end is held at the clock's time instead, which these readings enclose.
  const double before = now_ms();
  shown.events.drag(390, 150, 0, 150);  // beyond the present moment
  EXPECT_GE(chart.get_span_end(), before);
  EXPECT_LE(chart.get_span_end(), now_ms());
  EXPECT_FALSE(chart.get_follows_live()) << "stopped at the present moment, still paused";
}

TEST(ChartNavigation, APressThatBarelyMovesIsAClickThatKeepsFollowing) {
  ShownZigzag shown;
  // Two pixels across and one down stay under the drag threshold, so the view is not paused.
  shown.events.drag(200, 150, 202, 151);
  EXPECT_TRUE(shown.chart.get_follows_live());
}

TEST(ChartNavigation, TheWheelZoomsAroundThePointerWithinAFewValuesAndTheHistory) {
  ShownZigzag shown;
  Chart& chart = shown.chart;
  const double end = shown.serie->get_values()->last().timestamp;
  chart.set_span_end(end);
  // x 200 is 180 pixels left of the right edge, 30 s at 6 pixels per second.
  const double pinned = chart.get_time_window().time_at(200, 380);
  EXPECT_EQ(pinned, end - 30000);

  shown.events.scroll(200, 150, GDK_SCROLL_UP);
  // One notch takes the span to four fifths, from 60 to 48 s. That is 7.5 pixels per second, so
  // the 180 pixels now hold 24 s and the end moves 6 s back to keep the pinned time under the
  // pointer.
  EXPECT_DOUBLE_EQ(chart.get_span_length(), 48);
  EXPECT_NEAR(chart.get_time_window().time_at(200, 380), pinned, 1e-6);
  shown.events.scroll(200, 150, GDK_SCROLL_DOWN);
  // Dividing by the same factor gives 60 s again, which is stored as 0, not as a number close to
  // 60.
  EXPECT_EQ(chart.get_span_length(), 0) << "back at the time axis' own scale, exactly";
  EXPECT_NEAR(chart.get_time_window().time_at(200, 380), pinned, 1e-6);

  // Unlimited, 20 notches would shrink 60 s to about 0.7 s, and 20 back would stretch 10 s to
  // about 867 s. Both runs therefore end at their limits.
  for (int i = 0; i < 20; ++i) shown.events.scroll(200, 150, GDK_SCROLL_UP);
  EXPECT_DOUBLE_EQ(chart.get_span_length(), 10) << "four values 2.5 s apart";
  for (int i = 0; i < 20; ++i) shown.events.scroll(200, 150, GDK_SCROLL_DOWN);
  EXPECT_DOUBLE_EQ(chart.get_span_length(), 120) << "the whole history";
  EXPECT_LE(chart.get_span_end(), now_ms());
}

TEST(ChartNavigation, ZoomingWhileLiveKeepsFollowing) {
  ShownZigzag shown;
  shown.events.scroll(100, 150, GDK_SCROLL_UP);
  EXPECT_TRUE(shown.chart.get_follows_live());
  EXPECT_DOUBLE_EQ(shown.chart.get_span_length(), 48);
  // 360 pixels for 48 s. While live the right edge stays at the clock, and the time under the
  // pointer is not held.
  EXPECT_DOUBLE_EQ(shown.chart.get_time_window().pixels_per_second, 7.5);
}

TEST(ChartNavigation, DoubleClickEndAndTheLiveMarkerReturnToLive) {
  ShownZigzag shown;
  Chart& chart = shown.chart;
  // Shared by the three ways back to live. An ASSERT inside a lambda leaves only the lambda, so a
  // failed pause is reported and the test continues.
  const auto pause = [&] {
    shown.events.drag(200, 150, 260, 150);
    shown.events.leave();  // no hover readout over the picture
    ASSERT_FALSE(chart.get_follows_live());
  };

  pause();
  shown.events.press(200, 150);
  shown.events.release(200, 150);
  // The first press and release are a click of their own; the event type marks the second press as
  // a double click.
  shown.events.press(200, 150, GDK_2BUTTON_PRESS);
  shown.events.release(200, 150);
  EXPECT_TRUE(chart.get_follows_live()) << "double click";

  pause();
  shown.events.key(GDK_KEY_End);
  EXPECT_TRUE(chart.get_follows_live()) << "End";

  // While paused the widget paints the marker over the frame, inside the drawing area's
  // top right corner; a click on it follows live again, and the marker is gone.
  pause();
  // Paused, both pictures show the same span, so what differs is what the widget paints over the
  // frame.
  const std::optional<InkBox> marker = differing_box(shown.widget_frame(), shown.frame());
  ASSERT_TRUE(marker);
  EXPECT_LT(marker->x1, 380);
  EXPECT_GT(marker->x0, 300);
  EXPECT_GE(marker->y0, 20);
  EXPECT_LT(marker->y1, 60);
  shown.events.click(marker->x0 + 3, marker->y0 + 3);
  EXPECT_TRUE(chart.get_follows_live()) << "the marker";
  // Draws a live frame, without the marker, before the same spot is clicked again.
  shown.widget_frame();
  shown.events.click(marker->x0 + 3, marker->y0 + 3);
  EXPECT_TRUE(chart.get_follows_live()) << "a click where the marker was is a click";
}

TEST(ChartKeys, ArrowsPlusMinusSpaceAndEndMoveTheView) {
  ShownZigzag shown;
  Chart& chart = shown.chart;
  // Starting 30 s before the newest value leaves room to scroll both ways without meeting a limit.
  const double end = shown.serie->get_values()->last().timestamp - 30000;
  chart.set_span_end(end);

  EXPECT_TRUE(shown.events.key(GDK_KEY_Left));
  EXPECT_EQ(chart.get_span_end(), end - 6000) << "a tenth of the 60 s span back";
  EXPECT_TRUE(shown.events.key(GDK_KEY_KP_Right));
  EXPECT_EQ(chart.get_span_end(), end);

  // x 200 is the middle of the drawing area, which runs from 20 to 380. Keys have no pointer
  // position, so they zoom around this point.
  const double centre = chart.get_time_window().time_at(200, 380);
  EXPECT_TRUE(shown.events.key(GDK_KEY_plus));
  EXPECT_DOUBLE_EQ(chart.get_span_length(), 48);
  EXPECT_NEAR(chart.get_time_window().time_at(200, 380), centre, 1e-6) << "zoomed around the centre";
  EXPECT_TRUE(shown.events.key(GDK_KEY_KP_Subtract));
  EXPECT_EQ(chart.get_span_length(), 0);

  // A key returned as unhandled goes on to the application's own shortcuts, and the view must not
  // move either.
  EXPECT_FALSE(shown.events.key(GDK_KEY_Left, GDK_CONTROL_MASK)) << "left to the application";
  EXPECT_EQ(chart.get_span_end(), end);

  EXPECT_TRUE(shown.events.key(GDK_KEY_space));
  EXPECT_TRUE(chart.get_follows_live());
  // The key counts as handled even though nothing changes, and it must not pause the chart.
  EXPECT_TRUE(shown.events.key(GDK_KEY_Right));
  EXPECT_TRUE(chart.get_follows_live()) << "nothing to see beyond the live edge";
  EXPECT_TRUE(shown.events.key(GDK_KEY_space));
  EXPECT_FALSE(chart.get_follows_live());
  EXPECT_TRUE(shown.events.key(GDK_KEY_End));
  EXPECT_TRUE(chart.get_follows_live());
  EXPECT_TRUE(shown.events.key(GDK_KEY_Left));
  EXPECT_FALSE(chart.get_follows_live()) << "scrolling back pauses";
  EXPECT_FALSE(shown.events.key(GDK_KEY_a));
}

TEST(ChartKeys, DigitsShowAndHideTheFirstNineSeries) {
  ShownZigzag shown;
  Chart& chart = shown.chart;
  // Nine more beside the zigzag make ten, one more than there are digit keys.
  for (int i = 1; i < 10; ++i) chart.add_serie(Serie::create("more", Line::create(Values::create(4))));
  std::vector<Glib::RefPtr<Serie>> toggled;
  chart.signal_serie_toggled().connect([&](const Glib::RefPtr<Serie>& serie) {
    EXPECT_FALSE(serie->get_visible()) << "announced once changed";
    toggled.push_back(serie);
  });

  EXPECT_TRUE(shown.events.key(GDK_KEY_1));
  EXPECT_FALSE(shown.serie->get_visible());
  EXPECT_TRUE(shown.events.key(GDK_KEY_KP_9));
  // Digits count from 1 and the registry from 0, so 9 means index 8.
  const Glib::RefPtr<Serie> ninth = chart.series->get(8);
  EXPECT_FALSE(ninth->get_visible());
  EXPECT_EQ(toggled, (std::vector<Glib::RefPtr<Serie>>{shown.serie, ninth}));
  EXPECT_TRUE(chart.series->get(9)->get_visible()) << "the tenth has no key";
  EXPECT_FALSE(shown.events.key(GDK_KEY_0));

  toggled.clear();
  // The handler expects a hidden serie, but the next key press shows the first one again, so it is
  // disconnected before that.
  chart.signal_serie_toggled().clear();
  EXPECT_TRUE(shown.events.key(GDK_KEY_1));
  EXPECT_TRUE(shown.serie->get_visible());
}

TEST(ChartKeys, AClickTakesTheFocusAndTheThemeDrawsItsRing) {
  ShownZigzag shown;
  Chart& chart = shown.chart;
  EXPECT_TRUE(chart.get_can_focus());
  // Paused at a fixed time, so the two widget frames differ only by the focus ring.
  chart.set_span_end(shown.serie->get_values()->last().timestamp);
  // The window gets the keyboard from the (absent) window manager.
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  // gdk_event_free drops a reference on the event's window, so the event is given one of its own.
  focus->focus_change.window = GDK_WINDOW(g_object_ref(shown.shown.window.get_window()->gobj()));
  focus->focus_change.in = TRUE;
  gtk_widget_send_focus_change(GTK_WIDGET(shown.shown.window.gobj()), focus);
  gdk_event_free(focus);
  // The theme draws the ring only while the window marks its focus as visible. It is set before
  // the first picture, so that both are taken under the same setting.
  gtk_window_set_focus_visible(shown.shown.window.gobj(), TRUE);
  shown.shown.window.unset_focus();
  EXPECT_FALSE(chart.has_focus());
  const Canvas unfocused = shown.widget_frame();

  shown.events.click(200, 150);
  // Takes the pointer out of the chart so that no hover readout enters the comparison.
  shown.events.leave();
  EXPECT_TRUE(chart.has_focus());
  EXPECT_TRUE(chart.has_visible_focus());
  const std::optional<InkBox> ring = differing_box(shown.widget_frame(), unfocused);
  ASSERT_TRUE(ring);
  // In a 400 x 300 widget the ring has to reach within about 3 pixels of each edge, so a small
  // mark at the pointer would not pass.
  EXPECT_LE(ring->x0, 3);
  EXPECT_LE(ring->y0, 3);
  EXPECT_GE(ring->x1, 396);
  EXPECT_GE(ring->y1, 296);
}

TEST(ChartLegend, AClickOnAnEntryTogglesItsSerieWhichStaysListedDimmed) {
  ShownZigzag shown;
  Chart& chart = shown.chart;
  auto other = Serie::create("other", Line::create(Values::create(4)));
  other->set_main_color(rgba(0, 0.8, 0.2, 1));
  chart.add_serie(other);
  chart.config->padding.bottom = 60;  // room for the legend
  chart.set_span_end(shown.serie->get_values()->last().timestamp);
  // The entry boxes come from a drawn frame, so the new serie and padding must be drawn before
  // they are read.
  ASSERT_TRUE(shown.shown.draws_again());
  const std::vector<BoundingBox>& entries = chart.get_legend()->get_entry_boxes();
  ASSERT_EQ(entries.size(), 2u);
  // Copied, since entries refers to the legend's own list and the coordinates are used after
  // further frames.
  const BoundingBox entry = entries[1];
  const int square_x = static_cast<int>(entry.x) + 7, square_y = static_cast<int>(entry.y + entry.height / 2);
  std::vector<Glib::RefPtr<Serie>> toggled;
  chart.signal_serie_toggled().connect([&](const Glib::RefPtr<Serie>& serie) { toggled.push_back(serie); });
  const Canvas::Pixel shown_square = shown.widget_frame().at(square_x, square_y);
  // 0.8 of 255 is 204, the undimmed green.
  EXPECT_EQ(shown_square.green, 204);

  // Two pixels before the entry's right end, far from the square: the whole entry takes clicks.
  shown.events.click(entry.x + entry.width - 2, entry.y + entry.height / 2);  // on the name
  EXPECT_FALSE(other->get_visible());
  EXPECT_TRUE(shown.serie->get_visible());
  EXPECT_EQ(toggled, (std::vector<Glib::RefPtr<Serie>>{other}));
  const Canvas::Pixel dimmed = shown.widget_frame().at(square_x, square_y);
  EXPECT_LT(dimmed.green, 150) << "dimmed";
  EXPECT_GT(dimmed.green, dimmed.red + 20) << "still listed in its colour";

  // Starts on the entry and moves 55 pixels, so it is a drag, even though it begins where a click
  // would toggle.
  shown.events.drag(entry.x + 5, entry.y + 5, entry.x + 60, entry.y + 5);
  shown.events.click(entry.x - 5, entry.y + entry.height / 2);  // between two entries
  shown.events.click(entry.x + 5, entry.y - 3);                  // above the row
  EXPECT_EQ(toggled.size(), 1u) << "neither a drag nor a click beside an entry toggles";

  // The hidden serie kept its place in the legend, so the coordinates taken before still hit its
  // square.
  shown.events.click(square_x, square_y);
  EXPECT_TRUE(other->get_visible());
  EXPECT_EQ(toggled.size(), 2u);
  EXPECT_EQ(shown.widget_frame().at(square_x, square_y).green, 204);
}
