/*
 * Checks how a Serie passes values to the buffer of its renderer and what it announces on the way.
 * Most tests build a line serie, connect counting or recording handlers to its signals, call it,
 * and then read the buffer, the counters or the drawn pixels. Timestamps are wall clock
 * milliseconds, while GLib's clocks count microseconds, hence the divisions by 1000.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <vector>

#include "canvas.hpp"
#include <ondrel/chart/serie.hpp>
#include "layouts.hpp"
#include "log_capture.hpp"
#include <ondrel/renderers/line.hpp>
#include <ondrel/style/rgba.hpp>

using namespace Ondrel;
using namespace Ondrel::Testing;

namespace {

// A renderer that keeps no buffer.
class Bufferless : public SerieRenderer {
public:
  static Glib::RefPtr<Bufferless> create() { return Glib::RefPtr<Bufferless>(new Bufferless()); }
  void draw(const Cairo::RefPtr<Cairo::Context>&, const std::shared_ptr<Config>&) override {}

private:
  // Glib::ObjectBase is a virtual base, so this most derived class has to initialise it; the name
  // passed registers a GType of its own.
  Bufferless() : Glib::ObjectBase("OndrelTestBufferless") {}
};

Glib::RefPtr<Serie> line_serie(int capacity = 10) { return Serie::create("cpu", Line::create(Values::create(capacity))); }

}  // namespace

TEST(Serie, AddStampsStoresThenAnnounces) {
  auto serie = line_serie();
  std::vector<std::pair<double, std::size_t>> seen;
  // Pairs each announced value with the buffer's size at that moment. Announcing before storing
  // would give {3, 0} first instead of {3, 1}.
  serie->signal_value_added().connect([&](double v) { seen.push_back({v, serie->get_values()->size()}); });
  // The integer division drops the part below a millisecond before the cast, so a stamp rounded
  // down the same way cannot fall below it.
  const double before = static_cast<double>(g_get_real_time() / 1000);
  serie->add(3);
  serie->add(8);
  const double after = static_cast<double>(g_get_real_time() / 1000);
  EXPECT_EQ(seen, (std::vector<std::pair<double, std::size_t>>{{3, 1}, {8, 2}})) << "stored before the signal";
  const double stamp = serie->get_values()->last().timestamp;
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  EXPECT_EQ(stamp, std::floor(stamp));
}

TEST(Serie, StampsEveryValueWithTheWallClockOfItsAdd) {
  // Many values a millisecond: the stamps cross hundreds of boundaries.
  auto serie = line_serie(1'000'000);
  // The clock readings around one add, in microseconds: monotonic and before are taken ahead of
  // it, after follows it.
  struct Add {
    int64_t monotonic, before, after;
  };
  std::vector<Add> adds;
  adds.reserve(1'000'000);
  // The loop runs for 200 milliseconds or a million adds. That limit equals the buffer's capacity,
  // so no value is pushed out and index i means the same add in both lists.
  const int64_t end = g_get_monotonic_time() + 200'000;
  for (int64_t now = g_get_monotonic_time(); now < end && adds.size() < 1'000'000; now = g_get_monotonic_time()) {
    const int64_t before = g_get_real_time();
    serie->add(1);
    adds.push_back({now, before, g_get_real_time()});
  }
  const Glib::RefPtr<Values> values = serie->get_values();
  ASSERT_EQ(values->size(), adds.size());

  // A time daemon may set the wall clock meanwhile: its offset from the monotonic clock
  // changes. The stamps may lag such a step by the clock's longest span.
  std::vector<int64_t> steps;
  bool stepped_back = false;
  for (std::size_t i = 1; i < adds.size(); ++i) {
    // The offset between the clocks stays put while both run on. If monotonic goes from 100 to 101
    // and the wall clock from 5000 to 5501, the change is 500 and counts as a step. A pause
    // between the two readings alters the offset too and is recorded likewise.
    const int64_t change = (adds[i].before - adds[i].monotonic) - (adds[i - 1].before - adds[i - 1].monotonic);
    if (std::abs(change) > 2) steps.push_back(adds[i - 1].monotonic);
    stepped_back = stepped_back || adds[i].before < adds[i - 1].before;
  }
  constexpr int64_t kFollowMicros = detail::MillisecondClock::kLongestSpanMicros + 10;
  std::size_t wrong = 0;
  std::size_t excused = 0;
  // Steps and adds are both in monotonic order, so one forward pass is enough: steps too old to
  // matter for this add are skipped for good.
  auto step = steps.begin();
  for (std::size_t i = 0; i < adds.size(); ++i) {
    while (step != steps.end() && *step + kFollowMicros < adds[i].monotonic) ++step;
    const double stamp = values->get(i).timestamp;
    // Either millisecond is right when an add straddles a boundary: with before 5999 and after
    // 6001, stamps 5 and 6 both pass.
    if (stamp >= adds[i].before / 1000 && stamp <= adds[i].after / 1000) continue;
    const bool after_a_step = step != steps.end() && *step <= adds[i].monotonic;
    ++(after_a_step ? excused : wrong);
  }
  EXPECT_EQ(wrong, 0u) << "of " << adds.size() << ", with " << excused << " more just after " << steps.size()
                       << " steps of the wall clock";
  EXPECT_LT(excused, adds.size() / 2) << "the wall clock was set too often to judge the stamps";
  // A wall clock set back rightly gives falling stamps, so order is demanded just when no reading
  // went backwards.
  if (!stepped_back) {
    EXPECT_TRUE(values->is_in_time_order());
  }
}

TEST(Serie, AddWithTimestampAppendsWhateverItsAge) {
  auto serie = line_serie();
  serie->add_with_timestamp(1, 5000);
  // Older than the value before it, yet it must end up last: values are kept in order of arrival,
  // not sorted by time.
  serie->add_with_timestamp(5, 1000);
  EXPECT_EQ(serie->get_values()->last().value, 5);
  EXPECT_EQ(serie->get_values()->last().timestamp, 1000);
}

TEST(Serie, ClearEmptiesTheBufferButKeepsItsBounds) {
  auto serie = line_serie();
  int signals = 0;
  serie->signal_value_added().connect([&](double) { ++signals; });
  serie->add(2);
  serie->add(8);
  serie->clear();
  EXPECT_TRUE(serie->get_values()->empty());
  // The bounds still span the removed values, and the signal count below shows that clearing
  // announces nothing.
  EXPECT_EQ(serie->get_values()->get_bounds()->get_lower(), 2);
  EXPECT_EQ(serie->get_values()->get_bounds()->get_upper(), 8);
  EXPECT_EQ(signals, 2);
}

TEST(Serie, PropertyNotifications) {
  auto serie = line_serie();
  int name = 0, color = 0, line = 0, visible = 0;
  serie->property_name().signal_changed().connect([&] { ++name; });
  serie->property_main_color().signal_changed().connect([&] { ++color; });
  serie->property_line().signal_changed().connect([&] { ++line; });
  serie->property_visible().signal_changed().connect([&] { ++visible; });

  serie->set_name("cpu");
  serie->set_visible(true);
  serie->set_main_color(serie->get_main_color());
  serie->set_line(serie->get_line());
  // The counters never go down, so a sum of 0 means that neither property notified when set to the
  // value it had.
  EXPECT_EQ(name + visible, 0);
  EXPECT_EQ(color, 1) << "main-color notifies on every set";
  EXPECT_EQ(line, 1) << "line notifies on every set";

  serie->set_name("mem");
  serie->set_main_color(rgba(1, 0, 0, 1));
  EXPECT_EQ(name, 1);
  // The next two names are one word with its accent precomposed and then combining. Collation
  // would call them equal and leave the count at 2.
  serie->set_name("caf\xc3\xa9");
  serie->set_name("cafe\xcc\x81");
  EXPECT_EQ(name, 3) << "names compare byte for byte, not by collation";
  EXPECT_EQ(serie->get_name().raw(), "cafe\xcc\x81");
  EXPECT_TRUE(same_color(serie->get_renderer()->get_line()->get_color(), rgba(1, 0, 0, 1)));
  auto thick = Path::create(4, rgba(0, 1, 0, 1), true);
  serie->set_line(thick);
  EXPECT_EQ(serie->get_renderer()->get_line(), thick);
  // The colour follows the new line, replacing the red set before, so the link between main colour
  // and line works in both directions.
  EXPECT_TRUE(same_color(serie->get_main_color(), rgba(0, 1, 0, 1)));
}

TEST(Serie, HiddenSerieStillReceivesValuesButDrawsNothing) {
  Canvas canvas(400, 300);
  auto serie = line_serie();
  serie->set_visible(false);
  const double now = static_cast<double>(g_get_real_time() / 1000);
  serie->add_with_timestamp(40, static_cast<int64_t>(now) - 10000);
  serie->add_with_timestamp(40, static_cast<int64_t>(now));
  serie->draw(canvas.ctx, fixed_layout());
  EXPECT_EQ(serie->get_values()->size(), 2u);
  // Probes eight columns from 300 to 370 at the height where the visible serie is found below; the
  // first draw must leave them transparent.
  for (int x = 300; x < 380; x += 10) EXPECT_EQ(canvas.at(x, 180).alpha, 0);
  serie->set_visible(true);
  serie->draw(canvas.ctx, fixed_layout());
  EXPECT_GT(canvas.at(340, 180).alpha, 0);
  EXPECT_EQ(serie->get_bounding_box().y, serie->get_renderer()->get_bounding_box().y);
}

TEST(Serie, MisuseIsReportedWithoutEffect) {
  LogCapture log;
  EXPECT_FALSE(Serie::create("x", {}));
  auto reference = Serie::create("threshold", Bufferless::create());
  int signals = 0;
  reference->signal_value_added().connect([&](double) { ++signals; });
  reference->add(1);
  // One critical message is expected for the missing renderer and one for adding to a serie
  // without a buffer; creating the latter must log none.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 2);
  EXPECT_EQ(signals, 0);
}
