/*
 * Remembers clock texts between frames; `next_frame` must run before a frame's calls to `of`, or
 * texts of a former time zone could be returned.
 */
#include <ondrel/style/clock_texts.hpp>

#include <ondrel/style/clock_text.hpp>

namespace Ondrel::detail {

ClockTexts::~ClockTexts() {
  if (zone_) g_time_zone_unref(zone_);
}

void ClockTexts::next_frame() {
  texts_.next_frame();
  GTimeZone* zone = g_time_zone_new_local();
  // Still the same zone object: only the extra reference just obtained is released.
  if (zone == zone_) {
    g_time_zone_unref(zone);
    return;
  }
  texts_.clear();
  if (zone_) g_time_zone_unref(zone_);
  zone_ = zone;
}

const std::string& ClockTexts::of(double seconds) {
  return texts_.get(seconds, [seconds] { return clock_text(seconds); });
}

}  // namespace Ondrel::detail
