#pragma once

#include <glib.h>

namespace Ondrel::detail {

constexpr const char* file_name_of(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/') name = p + 1;
  }
  return name;
}

/// True when "ONDREL_DEBUG" is set, to any value; read anew on every call.
inline bool debug_outlines_enabled() { return g_getenv("ONDREL_DEBUG") != nullptr; }

}  // namespace Ondrel::detail

/// Debug line prefixed with "file.cpp:LINE: ". `fmt` must be a literal: caller text goes in the arguments.
#define ONDREL_DEBUG_LOG(fmt, ...) \
  g_debug("%s:%d: " fmt, ::Ondrel::detail::file_name_of(__FILE__), __LINE__ __VA_OPT__(, ) __VA_ARGS__)

/// The same at message level.
#define ONDREL_MESSAGE_LOG(fmt, ...) \
  g_message("%s:%d: " fmt, ::Ondrel::detail::file_name_of(__FILE__), __LINE__ __VA_OPT__(, ) __VA_ARGS__)
