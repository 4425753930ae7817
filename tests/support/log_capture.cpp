/*
 * Routes GLib's log to the newest living capture. The single writer looks at a shared pointer for
 * each message; captures only move that pointer, each remembering the one before it, so they must
 * be destroyed in reverse order of creation.
 */
#include "log_capture.hpp"

#include <cstring>

namespace Ondrel::Testing {

namespace {

LogCapture* current = nullptr;

GLogWriterOutput capture_writer(GLogLevelFlags level, const GLogField* fields, gsize n_fields, gpointer) {
  if (current == nullptr) return g_log_writer_default(level, fields, n_fields, nullptr);
  // The mask strips flags such as G_LOG_FLAG_FATAL, which would otherwise defeat the `==` on
  // levels in the queries below.
  current->records.push_back({static_cast<GLogLevelFlags>(level & G_LOG_LEVEL_MASK), log_message(fields, n_fields)});
  return G_LOG_WRITER_HANDLED;
}

void install_writer_once() {
  // GLib allows the writer function to be set only once per process; the static's initialiser runs
  // once however many captures are made.
  static const bool installed = [] {
    g_log_set_writer_func(capture_writer, nullptr, nullptr);
    return true;
  }();
  (void)installed;
}

}  // namespace

std::string log_message(const GLogField* fields, gsize n_fields) {
  std::string message;
  for (gsize i = 0; i < n_fields; ++i) {
    if (std::strcmp(fields[i].key, "MESSAGE") != 0) continue;
    const auto* text = static_cast<const char*>(fields[i].value);
    // A negative length marks a NUL-terminated string; otherwise the length counts the bytes, and
    // no terminator is promised.
    message = fields[i].length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(fields[i].length));
  }
  return message;
}

LogCapture::LogCapture() : previous_(current) {
  install_writer_once();
  current = this;
}

LogCapture::~LogCapture() { current = previous_; }

int LogCapture::count(GLogLevelFlags level) const {
  int n = 0;
  for (const Record& record : records) n += record.level == level ? 1 : 0;
  return n;
}

bool LogCapture::contains(GLogLevelFlags level, const std::string& text) const {
  for (const Record& record : records) {
    if (record.level == level && record.message.find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> LogCapture::messages(GLogLevelFlags level) const {
  std::vector<std::string> out;
  for (const Record& record : records) {
    if (record.level == level) out.push_back(record.message);
  }
  return out;
}

}  // namespace Ondrel::Testing
