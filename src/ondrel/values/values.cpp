#include <ondrel/values/values.hpp>

#include <algorithm>
#include <new>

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

void Values::grow() {
  // Only a buffer that never dropped a value since it was empty grows (dropping needs all
  // the capacity), so its values lie in order from the start of the storage.
  const std::size_t wanted = std::min<std::size_t>(std::max(kFirstAllocation, allocated_ * 2), capacity_);
  void* larger = std::realloc(storage_.get(), wanted * sizeof(TimestampedValue));
  if (larger == nullptr) throw std::bad_alloc();
  storage_.release();
  storage_.reset(static_cast<TimestampedValue*>(larger));
  allocated_ = wanted;
}

void Values::clear() {
  head_ = 0;
  count_ = 0;
}

void Values::set_bounds(const Glib::RefPtr<Bounds>& bounds) {
  g_return_if_fail(bounds);
  if (bounds == get_bounds()) return;
  bounds_used_ = bounds.operator->();
  bounds_.set_value(bounds);
}

}  // namespace Ondrel
