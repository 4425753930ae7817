#include <ondrel/values/values.hpp>

#include <algorithm>

namespace Ondrel {

namespace {

constexpr std::size_t kFirstAllocation = 16;

int usable_capacity(int buffer_size) {
  if (buffer_size >= 1) return buffer_size;
  g_warning("Values: capacity %d is below 1, keeping only the newest value", buffer_size);
  return 1;
}

}  // namespace

Glib::RefPtr<Values> Values::create(int buffer_size) { return Glib::RefPtr<Values>(new Values(buffer_size)); }

Values::Values(int buffer_size)
    : Glib::ObjectBase("OndrelValues"),
      capacity_(usable_capacity(buffer_size)),
      bounds_(*this, "bounds", Bounds::create()),
      bounds_used_(bounds_.get_value().operator->()) {}

void Values::add(const TimestampedValue& value) {
  if (count_ == static_cast<std::size_t>(capacity_)) {
    drop_oldest();
  } else if (count_ == allocated_) {
    grow();
  }
  bounds_used_->update(value.value);
  if (count_ > 0 && descends(last(), value)) ++descents_;
  storage_[slot(count_)] = value;
  ++count_;
}

void Values::grow() {
  const std::size_t wanted = std::min<std::size_t>(std::max(kFirstAllocation, allocated_ * 2), capacity_);
  std::unique_ptr<TimestampedValue[]> larger(new TimestampedValue[wanted]);
  for (std::size_t i = 0; i < count_; ++i) larger[i] = get(i);
  storage_ = std::move(larger);
  allocated_ = wanted;
  head_ = 0;
}

void Values::clear() {
  head_ = 0;
  count_ = 0;
  descents_ = 0;
}

void Values::set_bounds(const Glib::RefPtr<Bounds>& bounds) {
  g_return_if_fail(bounds);
  if (bounds == get_bounds()) return;
  bounds_used_ = bounds.operator->();
  bounds_.set_value(bounds);
}

}  // namespace Ondrel
