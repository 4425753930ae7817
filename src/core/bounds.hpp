#pragma once

#include <glibmm/object.h>
#include <glibmm/property.h>

#include <cmath>

namespace Ondrel {

/// Running lowest and highest value of a stream; NaN means "unset". Widens only.
///
/// "notify::lower" and "notify::upper" fire when an end is written with a different
/// value, or when either the old or the new value is NaN.
class Bounds : public Glib::Object {
public:
  static Glib::RefPtr<Bounds> create(double lower = NAN, double upper = NAN);

  double get_lower() const { return lower_.get_value(); }
  double get_upper() const { return upper_.get_value(); }
  bool has_lower() const { return !std::isnan(get_lower()); }
  bool has_upper() const { return !std::isnan(get_upper()); }

  /// Widens the bounds to include `value`; true when an end was written.
  bool update(double value);

  Glib::PropertyProxy_ReadOnly<double> property_lower() const { return lower_.get_proxy(); }
  Glib::PropertyProxy_ReadOnly<double> property_upper() const { return upper_.get_proxy(); }

protected:
  Bounds(double lower, double upper);

private:
  static void write(Glib::Property<double>& end, double value);

  Glib::Property<double> lower_;
  Glib::Property<double> upper_;
};

}  // namespace Ondrel
