#pragma once

#include <glibmm/object.h>
#include <glibmm/property.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

#include <ondrel/core/bounds.hpp>
#include <ondrel/values/timestamped_value.hpp>

namespace Ondrel {

/// Bounded buffer of the values of one serie, oldest first, in the order they were added.
///
/// When full, each `add` drops the oldest value. `bounds` covers every value ever added,
/// dropped and cleared ones included. A ring buffer: `add` is constant time, and a stored
/// value costs its 16-byte record; storage grows by doubling up to the capacity. The
/// buffer also remembers the latest value stamped before the one ahead of it, so that a
/// reader can tell in constant time whether a search by time is sound.
///
/// A capacity below 1 is raised to 1 (with a warning): the buffer then keeps the newest value.
class Values : public Glib::Object {
public:
  class const_iterator;

  /// An empty buffer that keeps the newest `buffer_size` values.
  static Glib::RefPtr<Values> create(int buffer_size);

  /// Appends a copy of `value`, dropping the oldest one first when the buffer is full.
  void add(const TimestampedValue& value) {
    if (count_ == static_cast<std::size_t>(capacity_)) {
      drop_oldest();
    } else if (count_ == allocated_) {
      grow();
    }
    bounds_used_->update(value.value);
    ++added_;
    if (count_ > 0 && descends(last(), value)) last_descent_ = added_;
    storage_.get()[slot(count_)] = value;
    ++count_;
  }
  /// Removes every value; `bounds` keeps its extent.
  void clear();

  /// The number of values stored, and whether there is none.
  ///@{
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  ///@}
  /// The value at `index`, 0 being the oldest. Requires index < size().
  const TimestampedValue& get(std::size_t index) const { return storage_.get()[slot(index)]; }
  /// The value at `index` and, in `length`, how many values from it on lie next to it in
  /// memory: the buffer is at most two such runs, for code that walks it without an
  /// index computation per value. Requires index < size().
  const TimestampedValue* run_at(std::size_t index, std::size_t& length) const {
    const std::size_t at = slot(index);
    length = std::min(count_ - index, at >= head_ ? allocated_ - at : head_ - at);
    return storage_.get() + at;
  }
  /// The oldest and the newest value; the buffer must not be empty.
  ///@{
  const TimestampedValue& first() const { return get(0); }
  const TimestampedValue& last() const { return get(count_ - 1); }
  ///@}
  /// The capacity: how many values the buffer keeps.
  int get_buffer_size() const { return capacity_; }
  /// True when every stored value is stamped no earlier than the one before it; a NaN stamp
  /// counts as out of order.
  bool is_in_time_order() const { return last_descent_ + count_ <= added_ + 1; }

  /// The values, oldest first.
  ///@{
  const_iterator begin() const;
  const_iterator end() const;
  ///@}

  /// The lowest and highest value ever added.
  Glib::RefPtr<Bounds> get_bounds() const { return bounds_.get_value(); }
  /// Notifies "bounds" only when a different object is stored; null is refused.
  void set_bounds(const Glib::RefPtr<Bounds>& bounds);
  /// The property "bounds", to read or watch.
  Glib::PropertyProxy_ReadOnly<Glib::RefPtr<Bounds>> property_bounds() const { return bounds_.get_proxy(); }

protected:
  /// Use `create`.
  explicit Values(int buffer_size);

private:
  std::size_t slot(std::size_t index) const {
    const std::size_t at = head_ + index;
    return at < allocated_ ? at : at - allocated_;
  }
  void grow();
  void drop_oldest() {
    head_ = slot(1);
    --count_;
  }
  static bool descends(const TimestampedValue& earlier, const TimestampedValue& later) {
    return !(later.timestamp >= earlier.timestamp);
  }

  struct FreeStorage {
    void operator()(TimestampedValue* storage) const { std::free(storage); }
  };

  int capacity_;
  // From malloc, so that growing moves the values without copying where the allocator can.
  std::unique_ptr<TimestampedValue, FreeStorage> storage_;
  std::size_t allocated_ = 0;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  // Values are numbered from 1 as they are added. The buffer holds numbers added_ -
  // count_ + 1 to added_, and is in time order unless the latest value stamped before the
  // one ahead of it, and that one, are both still stored: dropping needs no look at the
  // dropped value.
  uint64_t added_ = 0;
  uint64_t last_descent_ = 0;  // the number of the latest value stamped before the one ahead, 0 for none
  Glib::Property<Glib::RefPtr<Bounds>> bounds_;
  Bounds* bounds_used_;  // the object bounds_ holds, without a reference count per add
};

/// Walks a Values buffer oldest to newest without copying it.
class Values::const_iterator {
public:
  /// The standard iterator traits: a random-access iterator over `TimestampedValue`.
  ///@{
  using iterator_category = std::random_access_iterator_tag;
  using value_type = TimestampedValue;
  using difference_type = std::ptrdiff_t;
  using pointer = const TimestampedValue*;
  using reference = const TimestampedValue&;
  ///@}

  /// The position `index` in `values`, 0 the oldest.
  const_iterator(const Values* values, std::size_t index) : values_(values), index_(index) {}

  /// The value at this position.
  ///@{
  reference operator*() const { return values_->get(index_); }
  pointer operator->() const { return &values_->get(index_); }
  ///@}
  /// Moves to the next newer value.
  ///@{
  const_iterator& operator++() {
    ++index_;
    return *this;
  }
  const_iterator operator++(int) {
    const_iterator before = *this;
    ++index_;
    return before;
  }
  ///@}
  /// Moves `n` values towards the newest.
  const_iterator& operator+=(difference_type n) {
    index_ += n;
    return *this;
  }
  /// The number of values from `other` to this position.
  difference_type operator-(const const_iterator& other) const {
    return static_cast<difference_type>(index_) - static_cast<difference_type>(other.index_);
  }
  /// Whether two positions in the same buffer are the same.
  ///@{
  bool operator==(const const_iterator& other) const { return index_ == other.index_; }
  bool operator!=(const const_iterator& other) const { return index_ != other.index_; }
  ///@}

private:
  const Values* values_;
  std::size_t index_;
};

inline Values::const_iterator Values::begin() const { return const_iterator(this, 0); }
inline Values::const_iterator Values::end() const { return const_iterator(this, count_); }

}  // namespace Ondrel
