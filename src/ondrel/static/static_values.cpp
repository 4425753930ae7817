/*
 * Each added value first widens the current `bounds` object, then joins the list.
 */
#include <ondrel/static/static_values.hpp>

namespace Ondrel::Static {

Glib::RefPtr<StaticValues> StaticValues::create() { return Glib::RefPtr<StaticValues>(new StaticValues()); }

StaticValues::StaticValues() : Glib::ObjectBase("OndrelStaticValues"), bounds_(*this, "bounds", Bounds::create()) {}

void StaticValues::add(const NamedValue& value) {
  get_bounds()->update(value.value);
  values_.push_back(value);
}

// The new bounds are taken as they are, not widened by the values already stored.
void StaticValues::set_bounds(const Glib::RefPtr<Bounds>& bounds) {
  g_return_if_fail(bounds);
  if (bounds != get_bounds()) bounds_.set_value(bounds);
}

}  // namespace Ondrel::Static
