#include <ondrel/layout/y_axis.hpp>

#include <cmath>

#include <ondrel/core/numeric.hpp>
#include <ondrel/core/saturating.hpp>
#include <ondrel/layout/axis_styles.hpp>

namespace Ondrel {

namespace {

// Up to this magnitude the divisor rule runs on the value itself.
constexpr float kLargestExactValue = 1e9f;

// Ticks from 0 by `step` while `limit` is not passed. Stops early rather than loop when
// the step is not positive or vanishes against the running value.
Ticks accumulate_ticks(double limit, float step) {
  Ticks ticks;
  float value = 0;
  while (limit >= value && ticks.values.size() < YAxis::kMaxTicks) {
    ticks.values.push_back(value);
    const float next = value + step;
    if (!(next > value)) break;
    value = next;
  }
  return ticks;
}

// Larger values get the divisors of their leading seven digits: the same choice of
// interval count, without scanning a number that has no 32-bit divisors.
std::vector<float> divisors_for(float rounded_upper) {
  std::vector<float> divisors = golden_divisors(rounded_upper);
  if (!divisors.empty() || !std::isfinite(rounded_upper) || !(rounded_upper > kLargestExactValue)) {
    return divisors;
  }
  const double scale = std::pow(10.0, std::floor(std::log10(rounded_upper)) - 6);
  return golden_divisors(cap(detail::saturating_float(rounded_upper / scale)));
}

bool is_usable_divisor(double value) { return value > 0 && std::isfinite(value); }

}  // namespace

std::shared_ptr<YAxis> YAxis::create(const Glib::ustring& unit) {
  return std::shared_ptr<YAxis>(new YAxis(unit));
}

YAxis::YAxis(const Glib::ustring& unit)
    : axis(detail::axis_line_style()), lines(detail::grid_line_style()), unit_(unit) {
  ticks = get_ticks();
  upper_changed_ = bounds_->property_upper().signal_changed().connect([this] { ticks = get_ticks(); });
}

void YAxis::update(int area_height) {
  double divisor = NAN;
  if (fixed_max) {
    divisor = *fixed_max;
  } else if (bounds_->has_upper()) {
    divisor = static_cast<double>(ratio_threshold_) * bounds_->get_upper();
  }
  if (!is_usable_divisor(divisor)) return;
  const double ratio = area_height / divisor;
  if (std::isfinite(ratio)) ratio_ = ratio;
}

bool YAxis::update_bounds(double value) {
  if (!std::isfinite(value)) return false;
  return bounds_->update(value);
}

Glib::RefPtr<Bounds> YAxis::get_bounds() const { return Bounds::create(bounds_->get_lower(), bounds_->get_upper()); }

Ticks YAxis::get_ticks() const {
  if (fixed_max) return accumulate_ticks(*fixed_max, tick_interval_);
  if (!bounds_->has_upper()) return {};
  return automatic_ticks(bounds_->get_upper());
}

Ticks YAxis::automatic_ticks(double upper) const {
  const float rounded = cap(detail::saturating_float(upper));
  const std::vector<float> divisors = divisors_for(rounded);
  if (divisors.empty()) return {};
  float interval = rounded / divisors.back();
  for (const float divisor : divisors) {
    if (divisor > 3 && divisor < 7) {
      interval = rounded / divisor;
      break;
    }
  }
  const double limit = static_cast<double>(rounded) == upper ? rounded : interval + upper;
  return accumulate_ticks(limit, interval);
}

Glib::ustring YAxis::get_max_displayed_value() const {
  if (ticks.values.empty()) return unit_;
  Glib::ustring longest = format_for_y_axis(unit_, ticks.values.front());
  for (const float tick : ticks.values) {
    Glib::ustring label = format_for_y_axis(unit_, tick);
    if (label.bytes() >= longest.bytes()) longest = std::move(label);
  }
  return longest;
}

}  // namespace Ondrel
