#pragma once

#include <glibmm/object.h>
#include <glibmm/property.h>

#include <cstddef>
#include <vector>

#include <ondrel/core/bounds.hpp>
#include <ondrel/static/named_value.hpp>

namespace Ondrel::Static {

/// The named values of one category serie, in insertion order; never drops a value.
///
/// `bounds` covers every value ever added, cleared ones included. Names need not be
/// unique nor among the chart's categories.
class StaticValues : public Glib::Object {
public:
  /// Walks the values in insertion order.
  using const_iterator = std::vector<NamedValue>::const_iterator;

  /// An empty list with unset bounds.
  static Glib::RefPtr<StaticValues> create();

  /// Widens `bounds` with `value.value`, then appends a copy of `value`.
  void add(const NamedValue& value);
  /// Removes every value; `bounds` keeps its extent.
  void clear() { values_.clear(); }

  /// The number of values, and whether there is none.
  ///@{
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  ///@}
  /// The value at `index`, 0 being the first added. Requires index < size().
  const NamedValue& get(std::size_t index) const { return values_[index]; }
  /// The oldest and the newest value; the list must not be empty.
  ///@{
  const NamedValue& first() const { return values_.front(); }
  const NamedValue& last() const { return values_.back(); }
  ///@}
  /// The values, oldest first.
  ///@{
  const_iterator begin() const { return values_.begin(); }
  const_iterator end() const { return values_.end(); }
  ///@}

  /// The lowest and highest value ever added.
  Glib::RefPtr<Bounds> get_bounds() const { return bounds_.get_value(); }
  /// Notifies "bounds" only when a different object is stored; null is refused.
  void set_bounds(const Glib::RefPtr<Bounds>& bounds);
  /// The property "bounds", to read or watch.
  Glib::PropertyProxy_ReadOnly<Glib::RefPtr<Bounds>> property_bounds() const { return bounds_.get_proxy(); }

protected:
  StaticValues();

private:
  std::vector<NamedValue> values_;
  Glib::Property<Glib::RefPtr<Bounds>> bounds_;
};

}  // namespace Ondrel::Static
