#pragma once

#include <gtest/gtest.h>

#include <ondrel/core/bounds.hpp>
#include "log_capture.hpp"

namespace Ondrel::Testing {

/// The "bounds" property of a value list notifies only when another object is stored,
/// and refuses null with a critical, keeping what it had.
template <typename List>
void expect_bounds_property_rules(const Glib::RefPtr<List>& values) {
  int notified = 0;
  values->property_bounds().signal_changed().connect([&] { ++notified; });
  values->set_bounds(values->get_bounds());
  EXPECT_EQ(notified, 0);
  auto other = Bounds::create();
  values->set_bounds(other);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(values->get_bounds(), other);

  LogCapture log;
  values->set_bounds({});
  EXPECT_EQ(log.count(G_LOG_LEVEL_CRITICAL), 1);
  EXPECT_EQ(values->get_bounds(), other);
}

}  // namespace Ondrel::Testing
