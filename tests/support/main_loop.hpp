#pragma once

#include <glibmm/main.h>

#include <functional>

namespace Ondrel::Testing {

/// Runs the default main context until `done` holds or `ms` milliseconds have passed;
/// returns `done()`.
inline bool iterate_until(const std::function<bool()>& done, unsigned ms = 5000) {
  bool expired = false;
  sigc::connection deadline = Glib::signal_timeout().connect(
      [&expired] {
        expired = true;
        return false;
      },
      ms);
  const Glib::RefPtr<Glib::MainContext> context = Glib::MainContext::get_default();
  while (!done() && !expired) context->iteration(true);
  deadline.disconnect();
  return done();
}

/// Runs the default main context for `ms` milliseconds.
inline void iterate_for(unsigned ms) {
  iterate_until([] { return false; }, ms);
}

}  // namespace Ondrel::Testing
