#pragma once

#include <glib.h>

namespace Ondrel::Testing {

/// Sets "ONDREL_DEBUG" to `value` (empty by default: set, but to nothing) while it
/// lives; a null `value` unsets it. Unset again afterwards.
class DebugOutlines {
public:
  explicit DebugOutlines(const char* value = "") {
    if (value) {
      g_setenv("ONDREL_DEBUG", value, TRUE);
    } else {
      g_unsetenv("ONDREL_DEBUG");
    }
  }
  ~DebugOutlines() { g_unsetenv("ONDREL_DEBUG"); }
  DebugOutlines(const DebugOutlines&) = delete;
  DebugOutlines& operator=(const DebugOutlines&) = delete;
};

}  // namespace Ondrel::Testing
