/*
 * Holds each end twice, as a plain double for comparing and as a property for watchers, and
 * changes both through `write`, which the constructor and `widen` share.
 */
#include <ondrel/core/bounds.hpp>

namespace Ondrel {

Glib::RefPtr<Bounds> Bounds::create(double lower, double upper) {
  return Glib::RefPtr<Bounds>(new Bounds(lower, upper));
}

Bounds::Bounds(double lower, double upper)
    : Glib::ObjectBase("OndrelBounds"),
      lower_(*this, "lower", 0.0, "lower", "Lowest value seen; NaN when unset", Glib::PARAM_READABLE),
      upper_(*this, "upper", 0.0, "upper", "Highest value seen; NaN when unset", Glib::PARAM_READABLE) {
  // GLib refuses a NaN default, so the ends start at 0 and are written here.
  write(lower_, lower_value_, lower);
  write(upper_, upper_value_, upper);
}

void Bounds::write(Glib::Property<double>& end, double& stored, double value) {
  if (std::isnan(stored) || std::isnan(value) || stored != value) {
    // The copy goes first, so a handler of the notification already reads the new value from the
    // getters.
    stored = value;
    end.set_value(value);
  }
}

// An unset end takes `value` whatever it is: 5 gives 5 to 5, then 3 gives 3 to 5. NaN leaves set
// ends alone.
bool Bounds::widen(double value) {
  bool changed = false;
  if (!has_lower()) {
    write(lower_, lower_value_, value);
    changed = true;
  }
  if (!has_upper()) {
    write(upper_, upper_value_, value);
    changed = true;
  }
  if (lower_value_ > value) {
    write(lower_, lower_value_, value);
    changed = true;
  }
  if (value > upper_value_) {
    write(upper_, upper_value_, value);
    changed = true;
  }
  return changed;
}

}  // namespace Ondrel
