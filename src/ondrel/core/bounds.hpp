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
  /// Bounds from `lower` to `upper`; unset (NaN) by default.
  static Glib::RefPtr<Bounds> create(double lower = NAN, double upper = NAN);

  /// The lowest and the highest value seen; NaN while unset.
  ///@{
  double get_lower() const { return lower_value_; }
  double get_upper() const { return upper_value_; }
  ///@}
  /// Whether the lower or the upper end is set.
  ///@{
  bool has_lower() const { return !std::isnan(lower_value_); }
  bool has_upper() const { return !std::isnan(upper_value_); }
  ///@}

  /// Widens the bounds to include `value`; true when an end was written.
  bool update(double value) {
    // Every value pushed into a chart comes here twice: the common case stays inline.
    if (value >= lower_value_ && value <= upper_value_) return false;
    return widen(value);
  }

  /// The properties "lower" and "upper", to read or watch.
  ///@{
  Glib::PropertyProxy_ReadOnly<double> property_lower() const { return lower_.get_proxy(); }
  Glib::PropertyProxy_ReadOnly<double> property_upper() const { return upper_.get_proxy(); }
  ///@}

protected:
  /// Use `create`.
  Bounds(double lower, double upper);

private:
  bool widen(double value);
  static void write(Glib::Property<double>& end, double& stored, double value);

  // Plain copies of the two properties, read on every update.
  double lower_value_ = NAN;
  double upper_value_ = NAN;
  Glib::Property<double> lower_;
  Glib::Property<double> upper_;
};

}  // namespace Ondrel
