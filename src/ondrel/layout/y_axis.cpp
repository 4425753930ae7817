#include <ondrel/layout/y_axis.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/core/numeric.hpp>
#include <ondrel/core/saturating.hpp>
#include <ondrel/layout/axis_styles.hpp>

namespace Ondrel {

namespace {

// Up to this magnitude the divisor rule runs on the value itself.
constexpr float kLargestExactValue = 1e9f;

// Ticks from 0 by `step` while `limit` is not passed, at most `room` of them. Stops early
// rather than loop when the step is not positive, vanishes against the running value or
// overflows.
std::vector<float> ticks_upwards(double limit, float step, std::size_t room) {
  std::vector<float> ticks;
  float value = 0;
  while (limit >= value && ticks.size() < room) {
    ticks.push_back(value);
    const float next = value + step;
    if (!(next > value) || std::isinf(next)) break;
    value = next;
  }
  return ticks;
}

// Ticks below 0 by `step` down to `limit`, lowest first, at most `room` of them.
std::vector<float> ticks_downwards(double limit, float step, std::size_t room) {
  std::vector<float> ticks;
  float value = -step;
  while (value < 0 && value >= limit && std::isfinite(value) && ticks.size() < room) {
    ticks.push_back(value);
    const float next = value - step;
    if (!(next < value) || std::isinf(next)) break;
    value = next;
  }
  std::reverse(ticks.begin(), ticks.end());
  return ticks;
}

// The ticks from `lowest` (at most 0) to `highest` by `step`, ascending: those below 0
// take at most half of the room, so both sides of 0 keep theirs.
Ticks ticks_between(double lowest, double highest, float step) {
  Ticks ticks;
  ticks.values = ticks_downwards(lowest, step, YAxis::kMaxTicks / 2);
  const std::vector<float> upwards = ticks_upwards(highest, step, YAxis::kMaxTicks - ticks.values.size());
  ticks.values.insert(ticks.values.end(), upwards.begin(), upwards.end());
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
}

void YAxis::update(int area_height) {
  const std::optional<Span> span = get_span();
  const double bottom = span ? bottom_for(*span) : 0.0;
  double divisor = NAN;
  if (fixed_max) {
    divisor = *fixed_max - bottom;
  } else if (span) {
    divisor = static_cast<double>(ratio_threshold_) * span->highest - bottom;
  }
  if (!is_usable_divisor(divisor)) return;
  const double ratio = area_height / divisor;
  if (!std::isfinite(ratio)) return;
  ratio_ = ratio;
  bottom_value_ = bottom;
}

bool YAxis::widen_bounds(double value) {
  if (!std::isfinite(value)) return false;
  const std::optional<Span> before = get_span();
  if (!bounds_->update(value)) return false;
  const std::optional<Span> after = get_span();
  if (!before || before->lowest != after->lowest || before->highest != after->highest) ticks = get_ticks();
  return true;
}

void YAxis::update_view(double lowest, double highest) {
  if (!follows_view_ || !std::isfinite(lowest) || !std::isfinite(highest) || lowest > highest) return;
  if (view_) {
    const double extent = std::max(view_->highest, 0.0) - std::min(view_->lowest, 0.0);
    const double slack = kViewHysteresis * extent;
    const bool outside = lowest < view_->lowest || highest > view_->highest;
    const bool far_inside = lowest - view_->lowest > slack || view_->highest - highest > slack;
    if (!outside && !far_inside) return;
  }
  replace_view(Span{lowest, highest});
}

void YAxis::set_follows_view(bool follows) {
  follows_view_ = follows;
  replace_view(std::nullopt);
}

void YAxis::replace_view(const std::optional<Span>& view) {
  view_ = view;
  ticks = get_ticks();
}

std::optional<YAxis::Span> YAxis::get_span() const {
  if (follows_view_ && view_) return Span{std::min(view_->lowest, 0.0), std::max(view_->highest, 0.0)};
  if (!bounds_->has_upper()) return std::nullopt;
  return Span{std::min(bounds_->get_lower(), 0.0), std::max(bounds_->get_upper(), 0.0)};
}

double YAxis::bottom_for(const Span& span) const {
  // Exactly 0 for a span from 0, so such charts keep their pixels.
  return span.lowest < 0 ? static_cast<double>(ratio_threshold_) * span.lowest : 0.0;
}

Glib::RefPtr<Bounds> YAxis::get_bounds() const { return Bounds::create(bounds_->get_lower(), bounds_->get_upper()); }

Ticks YAxis::get_ticks() const {
  const std::optional<Span> span = get_span();
  if (fixed_max) return ticks_between(span ? bottom_for(*span) : 0.0, *fixed_max, tick_interval_);
  if (!span) return {};
  return automatic_ticks(*span);
}

Ticks YAxis::automatic_ticks(const Span& span) const {
  const double extent = span.highest - span.lowest;
  const float rounded = cap(detail::saturating_float(extent));
  const std::vector<float> divisors = divisors_for(rounded);
  if (divisors.empty()) return {};
  float interval = rounded / divisors.back();
  for (const float divisor : divisors) {
    if (divisor > 3 && divisor < 7) {
      interval = rounded / divisor;
      break;
    }
  }
  double limit = interval + span.highest;
  if (span.lowest == 0 && static_cast<double>(rounded) == extent) limit = rounded;
  return ticks_between(bottom_for(span), limit, interval);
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
