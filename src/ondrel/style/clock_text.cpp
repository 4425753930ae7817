#include <ondrel/style/clock_text.hpp>

#include <glib.h>

#include <cmath>
#include <memory>

namespace Ondrel::detail {

namespace {

// Beyond this many seconds from the epoch GDateTime refuses anyway (its calendar ends in
// year 9999); the bound keeps the conversion to an integer defined.
constexpr double kLastRepresentableSecond = 1e12;

struct DateTimeUnref {
  void operator()(GDateTime* time) const { g_date_time_unref(time); }
};

struct Free {
  void operator()(gchar* text) const { g_free(text); }
};

}  // namespace

std::string clock_text(double seconds) {
  // Half a millisecond up, so that a multiple of a fractional step that rounds just
  // below its second still shows it.
  const double second = std::floor(seconds + 0.0005);
  if (!(std::fabs(second) <= kLastRepresentableSecond)) return {};
  const std::unique_ptr<GDateTime, DateTimeUnref> time(g_date_time_new_from_unix_local(static_cast<gint64>(second)));
  if (!time) return {};
  const std::unique_ptr<gchar, Free> text(g_date_time_format(time.get(), "%H:%M:%S"));
  return text ? std::string(text.get()) : std::string();
}

}  // namespace Ondrel::detail
