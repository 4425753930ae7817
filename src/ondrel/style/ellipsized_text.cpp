#include <ondrel/style/ellipsized_text.hpp>

#include <glib.h>

#include <cstddef>

namespace Ondrel::detail {

namespace {

constexpr const char* kEllipsis = "\u2026";

// The first `characters` characters of `text` and an ellipsis.
std::string shortened(const std::string& text, std::size_t characters) {
  const char* end = g_utf8_offset_to_pointer(text.c_str(), static_cast<glong>(characters));
  return text.substr(0, static_cast<std::size_t>(end - text.c_str())) + kEllipsis;
}

}  // namespace

std::string ellipsized_text(const Cairo::RefPtr<Cairo::Context>& ctx, TextRuns& runs, const std::string& text,
                            double limit, Cairo::TextExtents& extents) {
  extents = runs.of(ctx, text).get_extents();
  if (extents.width <= limit) return text;
  // Binary search for the longest prefix that fits: a handful of measurements, and only
  // for names too long to show whole.
  std::size_t fits = 0;
  std::size_t too_long = static_cast<std::size_t>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
  while (too_long - fits > 1) {
    const std::size_t middle = fits + (too_long - fits) / 2;
    if (runs.of(ctx, shortened(text, middle)).get_extents().width <= limit) {
      fits = middle;
    } else {
      too_long = middle;
    }
  }
  const std::string result = shortened(text, fits);
  extents = runs.of(ctx, result).get_extents();
  return result;
}

}  // namespace Ondrel::detail
