#pragma once

#include <glibmm/property.h>

#include <ondrel/renderers/serie_renderer.hpp>

namespace Ondrel {

/// A horizontal line across the drawing area at a fixed value. Keeps no value buffer, so
/// a serie built on it accepts no values; never touches `bounding_box` and draws no
/// debug outline. A NaN or infinite value draws nothing.
class ThresholdLine : public SerieRenderer {
public:
  /// A line at `value`.
  static Glib::RefPtr<ThresholdLine> create(double value);

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;

  /// The value the line is drawn at.
  double get_value() const { return value_.get_value(); }
  /// Notifies "value" only when the value changes.
  void set_value(double value);
  /// The property "value", to read, set or watch.
  Glib::PropertyProxy<double> property_value() { return value_.get_proxy(); }

protected:
  /// Use `create`.
  explicit ThresholdLine(double value);

private:
  Glib::Property<double> value_;
};

}  // namespace Ondrel
