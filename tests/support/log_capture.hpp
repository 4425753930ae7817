#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace Ondrel::Testing {

/// The MESSAGE field of a structured log record, empty when it has none.
std::string log_message(const GLogField* fields, gsize n_fields);

/// Records every GLib log message emitted while it lives, instead of printing it.
/// Installs a process-wide log writer on first use; captures nest (the newest wins).
class LogCapture {
public:
  struct Record {
    GLogLevelFlags level;
    std::string message;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Number of records at exactly `level` (G_LOG_LEVEL_CRITICAL, ...).
  int count(GLogLevelFlags level) const;
  /// True when a record at `level` contains `text`.
  bool contains(GLogLevelFlags level, const std::string& text) const;
  /// Messages at `level`, in order.
  std::vector<std::string> messages(GLogLevelFlags level) const;

  std::vector<Record> records;

private:
  LogCapture* previous_;
};

}  // namespace Ondrel::Testing
