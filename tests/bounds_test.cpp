/*
 * Feeds numbers into Bounds and checks the range it keeps, what update returns and which
 * properties notify. An unset end is NaN and takes the first number; after that a number moves an
 * end only outward. Notifications gathers names until take empties it, so an expectation covers
 * just the updates since the previous take.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <ondrel/core/bounds.hpp>

using Ondrel::Bounds;

namespace {

struct Notifications {
  // The handlers capture this, so the recorder must not be copied or moved, and must be alive at
  // each update of the bounds it watches.
  explicit Notifications(const Glib::RefPtr<Bounds>& bounds) {
    bounds->property_lower().signal_changed().connect([this] { names.push_back("lower"); });
    bounds->property_upper().signal_changed().connect([this] { names.push_back("upper"); });
  }
  std::vector<std::string> take() { return std::exchange(names, {}); }
  std::vector<std::string> names;
};

using Names = std::vector<std::string>;

}  // namespace

TEST(Bounds, WidensOnlyAndNotifiesTheEndThatMoved) {
  auto bounds = Bounds::create();
  Notifications seen(bounds);
  EXPECT_FALSE(bounds->has_lower());
  EXPECT_FALSE(bounds->has_upper());

  EXPECT_TRUE(bounds->update(5));
  EXPECT_EQ(seen.take(), (Names{"lower", "upper"}));
  EXPECT_EQ(bounds->get_lower(), 5);
  EXPECT_EQ(bounds->get_upper(), 5);

  EXPECT_FALSE(bounds->update(5));
  EXPECT_TRUE(seen.take().empty());
  EXPECT_TRUE(bounds->update(3));
  EXPECT_EQ(seen.take(), Names{"lower"});
  EXPECT_TRUE(bounds->update(9));
  EXPECT_EQ(seen.take(), Names{"upper"});
  EXPECT_FALSE(bounds->update(4));
  EXPECT_EQ(bounds->get_lower(), 3);
  EXPECT_EQ(bounds->get_upper(), 9);
}

TEST(Bounds, NaNFillsOnlyUnsetEnds) {
  auto fresh = Bounds::create();
  Notifications seen(fresh);
  EXPECT_TRUE(fresh->update(NAN));
  EXPECT_FALSE(fresh->has_lower());
  EXPECT_FALSE(fresh->has_upper());
  EXPECT_EQ(seen.take(), (Names{"lower", "upper"}));  // NaN over NaN notifies again

  auto set = Bounds::create(1, 2);
  EXPECT_FALSE(set->update(NAN));
  EXPECT_EQ(set->get_lower(), 1);
  EXPECT_EQ(set->get_upper(), 2);
}

TEST(Bounds, NegativeValuesAreOrdinary) {
  auto bounds = Bounds::create();
  bounds->update(5);
  bounds->update(-2);
  EXPECT_EQ(bounds->get_lower(), -2);
  EXPECT_EQ(bounds->get_upper(), 5);
}

TEST(Bounds, NotificationsAreGObjectNotify) {
  auto bounds = Bounds::create();
  int upper_notifications = 0;
  // The unary plus turns the lambda into the plain function pointer that G_CALLBACK casts. It
  // cannot capture, so the counter travels as user data.
  g_signal_connect(bounds->gobj(), "notify::upper", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer count) {
                     ++*static_cast<int*>(count);
                   }),
                   &upper_notifications);
  bounds->update(1);
  bounds->update(1);
  bounds->update(7);
  // The first 1 sets the end, the second changes nothing and 7 moves it.
  EXPECT_EQ(upper_notifications, 2);
}
