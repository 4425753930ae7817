/*
 * Drives a list of passages through its open, update and close calls and checks the extents, entry
 * and exit values and notifications that come out. Opening appends a passage, while update and
 * close act on the last one, so the order of calls decides which passage a check sees. Passages
 * handed out by get, first and last are shared with the list: a change made through either side
 * shows on the other. Notifications are counted through the property proxies, and refused calls
 * through the critical messages they log.
 */
#include <gtest/gtest.h>

#include <vector>

#include "log_capture.hpp"
#include <ondrel/regions/intersections.hpp>

using namespace Ondrel;
using Ondrel::Testing::LogCapture;

namespace {

// Counts the notifications of one property.
struct NotifyCounter {
  // The connected lambda keeps the address of this counter, so a counter must not be copied or
  // moved and has to outlive the last change of its property.
  template <typename Proxy>
  explicit NotifyCounter(Proxy proxy) {
    proxy.signal_changed().connect([this] { ++count; });
  }
  int count = 0;
};

}  // namespace

TEST(Intersections, OpenThenCloseGivesOneClosedPassage) {
  auto region = Region::create(10, 20);
  auto list = Intersections::create();
  // The second argument becomes the start, and the third the value kept in entered_at.
  list->open(region, 5, 10);
  EXPECT_TRUE(list->has_an_opened_intersection());
  list->close(15, 20);

  ASSERT_EQ(list->size(), 1u);
  const Glib::RefPtr<Intersection> passage = list->get(0);
  EXPECT_EQ(passage->get_start_x(), 5);
  EXPECT_EQ(passage->get_end_x(), 15);
  EXPECT_EQ(passage->entered_at, 10);
  EXPECT_EQ(passage->exited_at, 20);
  EXPECT_TRUE(passage->is_closed());
  EXPECT_FALSE(passage->is_open());
  EXPECT_FALSE(list->has_an_opened_intersection());
  EXPECT_EQ(passage->get_region(), region);
  EXPECT_EQ(list->get_current_region(), region);
}

TEST(Intersections, PassageWithoutEntryPointGrowsWhileOpen) {
  auto list = Intersections::create();
  list->open_without_entrypoint(Region::create(10, 20), 0);
  list->update(8);

  ASSERT_EQ(list->size(), 1u);
  const Glib::RefPtr<Intersection> passage = list->last();
  EXPECT_EQ(passage->get_start_x(), 0);
  EXPECT_EQ(passage->get_end_x(), 8);
  EXPECT_FALSE(passage->entered_at.has_value());
  EXPECT_FALSE(passage->exited_at.has_value());
  // Openness hangs on the missing exit and not on the entry, which this passage never had.
  EXPECT_TRUE(list->has_an_opened_intersection());
}

TEST(Intersections, OperationsActOnTheLastPassageWhateverItsState) {
  auto region = Region::create(10, 20);
  auto list = Intersections::create();
  list->open(region, 0, 10);
  list->close(4, 20);
  list->close(6, 10);  // a closed one: end moved, exit replaced
  EXPECT_EQ(list->last()->get_end_x(), 6);
  EXPECT_EQ(list->last()->exited_at, 10);

  list->open(region, 10, 20);
  list->open(region, 12, 10);  // appended although the previous one is open
  list->update(30);
  ASSERT_EQ(list->size(), 3u);
  // Opening puts the end at the start, so this passage has ended at 10 since it was appended;
  // update(30) reached the third one only.
  EXPECT_EQ(list->get(1)->get_end_x(), 10);
  EXPECT_EQ(list->get(2)->get_start_x(), 12);
  EXPECT_EQ(list->get(2)->get_end_x(), 30);
  EXPECT_EQ(list->first(), list->get(0));
}

TEST(Intersections, EndNotifiesOnlyOnChange) {
  auto list = Intersections::create();
  list->open(Region::create(10, 20), 5, 10);
  const Glib::RefPtr<Intersection> passage = list->last();
  NotifyCounter end(passage->property_end_x());
  NotifyCounter start(passage->property_start_x());

  // The end already stands at 5 from the opening, so storing 5 again is no change. Of the calls
  // below, update(9) and close(11, 20) move the end and notify, while close(9, 20) sets the exit
  // alone.
  list->update(5);
  EXPECT_EQ(end.count, 0);
  list->update(9);
  EXPECT_EQ(end.count, 1);
  list->close(9, 20);
  EXPECT_EQ(end.count, 1);
  list->close(11, 20);
  EXPECT_EQ(end.count, 2);
  EXPECT_EQ(start.count, 0);
}

TEST(Intersections, RegionPropertyHoldsTheRegionAndNotifiesOnChange) {
  auto first = Region::create(10, 20);
  auto second = Region::create(0, 5);
  auto passage = Intersection::create(first, 0, 10);
  EXPECT_EQ(first.use_count(), 2);  // the passage holds a reference
  NotifyCounter region(passage->property_region());

  passage->set_region(first);
  EXPECT_EQ(region.count, 0);
  passage->set_region(second);
  EXPECT_EQ(region.count, 1);
  EXPECT_EQ(passage->get_region(), second);
  EXPECT_EQ(first.use_count(), 1);
  // An existing passage accepts a null region, although the factories refuse to create one without
  // a region.
  passage->set_region(nullptr);
  EXPECT_EQ(region.count, 2);
  EXPECT_EQ(passage->get_region(), nullptr);

  passage->set_region(second);
  passage.reset();
  EXPECT_EQ(second.use_count(), 1);  // released with the passage
}

TEST(Intersections, ForeachVisitsInOrderAndStopsWhenAsked) {
  auto region = Region::create(10, 20);
  auto list = Intersections::create();
  int calls = 0;
  list->foreach([&calls](const Glib::RefPtr<Intersection>&) {
    ++calls;
    return true;
  });
  EXPECT_EQ(calls, 0);

  for (double x : {1.0, 2.0, 3.0}) list->open_without_entrypoint(region, x);
  std::vector<double> seen;
  list->foreach([&seen](const Glib::RefPtr<Intersection>& item) {
    seen.push_back(item->get_start_x());
    return true;
  });
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));

  seen.clear();
  list->foreach([&seen](const Glib::RefPtr<Intersection>& item) {
    seen.push_back(item->get_start_x());
    // After the first item the size is 1 and the walk goes on; after the second, 2 < 2 is false
    // and the third item is not visited.
    return seen.size() < 2;
  });
  EXPECT_EQ(seen, (std::vector<double>{1, 2}));
}

TEST(Intersections, MisuseIsRefusedWithoutEffect) {
  LogCapture log;
  auto list = Intersections::create();
  list->update(3);
  list->close(3, 10);
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 2);
  EXPECT_EQ(list->get_current_region(), nullptr);
  EXPECT_FALSE(list->has_an_opened_intersection());
  EXPECT_FALSE(list->first());
  EXPECT_FALSE(list->last());

  list->open(nullptr, 0, 10);
  list->open_without_entrypoint(nullptr, 0);
  EXPECT_EQ(list->size(), 0u);
  EXPECT_FALSE(list->get(0));
  EXPECT_FALSE(Intersection::create(nullptr, 0, 10));
  EXPECT_FALSE(Intersection::without_entry_point(nullptr, 0));
  // The count runs on from the start of the test: 2 from update and close on the empty list, then
  // one each for the two opens, get(0) and the two factories, which makes 7.
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 7);
}

TEST(Intersections, PassagesTakenAsObjectsStayThePassagesOfTheList) {
  auto region = Region::create(10, 20);
  auto list = Intersections::create();
  list->open(region, 0, 10);
  list->close(4, 20);
  list->open_without_entrypoint(region, 6);
  const Glib::RefPtr<Intersection> taken = list->last();  // both passages become objects here
  taken->exited_at = 10;  // a change made to the object is the list's
  EXPECT_FALSE(list->has_an_opened_intersection());
  // The last passage is closed by now, through the object, yet close still moves its end from 6 to
  // 8 and replaces the exit 10 with 20.
  list->close(8, 20);
  EXPECT_EQ(taken->get_end_x(), 8) << "the list acts on the object it handed out";
  EXPECT_EQ(taken->exited_at, 20);

  list->open(region, 12, 20);  // a record again, after the objects
  list->update(15);
  EXPECT_EQ(list->last_end_x(), 15);
  std::vector<std::vector<double>> extents;
  list->foreach_extent([&](const Region* of, double start, double end) {
    EXPECT_EQ(of, region.get());
    extents.push_back({start, end});
  });
  EXPECT_EQ(extents, (std::vector<std::vector<double>>{{0, 4}, {6, 8}, {12, 15}}));
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ(list->get(0), list->first());
  // Compares pointers, so a second object with equal contents would fail here.
  EXPECT_EQ(list->get(1), taken);
  EXPECT_EQ(list->get(2)->entered_at, 20);
  EXPECT_EQ(list->get(2)->get_end_x(), 15);
  EXPECT_TRUE(list->get(2)->is_open());
  EXPECT_FALSE(Intersections::create()->last_end_x());
}
