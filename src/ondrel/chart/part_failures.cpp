/*
 * Remembers which chart parts failed to draw, each with a hash of the input it failed on. The
 * caller hashes what a part draws from, asks whether that input is to be skipped, and reports the
 * outcome as failed or recovered. The hash is FNV-1a and depends on order, so values must be added
 * in the same sequence each time to be comparable.
 */
#include <ondrel/chart/part_failures.hpp>

#include <glib.h>

#include <algorithm>
#include <cstring>

#include <ondrel/layout/config.hpp>
#include <ondrel/style/font.hpp>
#include <ondrel/style/path.hpp>

namespace Ondrel::detail {

namespace {

constexpr uint64_t kFnvPrime = 1099511628211ull;

}  // namespace

InputHash& InputHash::add(uint64_t bits) {
  for (int byte = 0; byte < 8; ++byte) {
    // Takes the lowest byte first by shifting, so the result does not depend on the machine's byte
    // order; the unsigned product wraps by design.
    value_ = (value_ ^ ((bits >> (8 * byte)) & 0xff)) * kFnvPrime;
  }
  return *this;
}

InputHash& InputHash::add(double value) {
  uint64_t bits = 0;
  // Hashes the bit pattern, so a NaN matches itself from frame to frame, while 0.0 and -0.0 count
  // as different.
  std::memcpy(&bits, &value, sizeof bits);
  return add(bits);
}

InputHash& InputHash::add(const std::string& bytes) {
  // The length goes in first to keep neighbouring strings apart: "ab" then "c" must not hash like
  // "a" then "bc".
  add(static_cast<uint64_t>(bytes.size()));
  for (const char c : bytes) value_ = (value_ ^ static_cast<unsigned char>(c)) * kFnvPrime;
  return *this;
}

InputHash& InputHash::add(const Gdk::RGBA& color) {
  return add(color.get_red()).add(color.get_green()).add(color.get_blue()).add(color.get_alpha());
}

InputHash& InputHash::add(const Path* path) {
  // The cast selects the pointer overload; without it the call would come back to this one without
  // end. The address makes a replaced path count as a change even if its style is equal.
  add(static_cast<const void*>(path));
  if (path == nullptr) return *this;
  add(path->get_width()).add(path->get_color()).add(static_cast<uint64_t>(path->get_visible()));
  // Tells a path without a dash from one whose dash list is empty.
  add(static_cast<uint64_t>(path->dash.has_value()));
  if (path->dash) {
    add(path->dash->offset).add(static_cast<uint64_t>(path->dash->dashes.size()));
    for (const double length : path->dash->dashes) add(length);
  }
  return *this;
}

InputHash& InputHash::add(const Font& font) {
  add(static_cast<uint64_t>(font.get_size())).add(font.get_face().raw()).add(font.get_color());
  return add(static_cast<uint64_t>(font.get_slant())).add(static_cast<uint64_t>(font.get_weight()));
}

InputHash& InputHash::add_layout(const Config& config) {
  const Padding& padding = config.padding;
  add(static_cast<uint64_t>(config.get_width())).add(static_cast<uint64_t>(config.get_height()));
  add(static_cast<uint64_t>(padding.smart));
  for (const int32_t side : {padding.top, padding.right, padding.bottom, padding.left}) add(static_cast<uint64_t>(side));
  const XAxis& x = *config.x_axis;
  add(static_cast<double>(x.get_tick_length())).add(static_cast<double>(x.get_tick_interval()));
  add(static_cast<uint64_t>(x.get_visible())).add(static_cast<uint64_t>(x.labels->get_visible()));
  add(x.axis.get()).add(x.lines.get()).add(*x.labels->get_font());
  const YAxis& y = *config.y_axis;
  add(static_cast<double>(y.get_tick_interval())).add(static_cast<double>(y.get_ratio_threshold()));
  add(static_cast<uint64_t>(y.get_visible())).add(static_cast<uint64_t>(y.labels->get_visible()));
  // The flag goes in beside the value because a fixed maximum of 0 and no fixed maximum both add 0
  // here.
  add(y.get_unit().raw()).add(y.fixed_max.value_or(0)).add(static_cast<uint64_t>(y.fixed_max.has_value()));
  return add(y.axis.get()).add(y.lines.get()).add(*y.labels->get_font());
}

bool PartFailures::skips(const Glib::Object* part, uint64_t input) const {
  // Both must match, so a part whose input has changed is not skipped and gets another try.
  return std::any_of(failures_.begin(), failures_.end(),
                     [&](const Failure& failure) { return failure.part.get() == part && failure.input == input; });
}

bool PartFailures::holds(const Glib::Object* part) const {
  return std::any_of(failures_.begin(), failures_.end(),
                     [&](const Failure& failure) { return failure.part.get() == part; });
}

void PartFailures::failed(const Glib::RefPtr<Glib::Object>& part, uint64_t input, const std::string& name,
                          const std::string& reason) {
  for (Failure& failure : failures_) {
    if (failure.part == part) {
      // A part failing with input 7 and later with 9 keeps one entry, now holding 9: frames with 9
      // are skipped, and no second warning is given.
      failure.input = input;
      return;
    }
  }
  failures_.push_back({part, input});
  g_warning("Chart part %s not drawn: %s; it is left out until it changes", name.c_str(), reason.c_str());
}

void PartFailures::recovered(const Glib::Object* part) {
  // Erasing also releases the reference held on the part, and a later failure will warn again. A
  // part that is not listed changes nothing.
  failures_.erase(std::remove_if(failures_.begin(), failures_.end(),
                                 [&](const Failure& failure) { return failure.part.get() == part; }),
                  failures_.end());
}

}  // namespace Ondrel::detail
