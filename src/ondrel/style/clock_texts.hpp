#pragma once

#include <glib.h>

#include <string>

#include <ondrel/core/frame_memo.hpp>

namespace Ondrel::detail {

/// The clock texts (`clock_text`) of a frame's labels, kept for the next frame while the
/// local time zone stays the one GLib gives: asked for once a frame rather than once a
/// label, since GLib reads the system's zone setting each time.
class ClockTexts {
public:
  ClockTexts() = default;
  ~ClockTexts();
  ClockTexts(const ClockTexts&) = delete;
  ClockTexts& operator=(const ClockTexts&) = delete;

  /// Starts a frame: texts the frame before did not ask for are dropped, and all of them
  /// when the local time zone is another one.
  void next_frame();
  /// `clock_text(seconds)`.
  const std::string& of(double seconds);

private:
  // Referenced while the texts are in it, so that no other zone can take its address.
  GTimeZone* zone_ = nullptr;
  FrameMemo<double, std::string> texts_;
};

}  // namespace Ondrel::detail
