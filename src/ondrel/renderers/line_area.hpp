#pragma once

#include <glibmm/property.h>

#include <ondrel/renderers/line.hpp>

namespace Ondrel {

/// Draws a serie like `Line` and fills the area between the line and the bottom edge of
/// the drawing area in the line colour at opacity `area_alpha`, over the stroked line.
/// After a draw the context's source is the fill colour.
class LineArea : public Line {
public:
  /// Null `values` is refused.
  static Glib::RefPtr<LineArea> create(const Glib::RefPtr<Values>& values);

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;

  /// The opacity of the fill (0.1 by default).
  double get_area_alpha() const { return area_alpha_.get_value(); }
  /// Notifies "area-alpha" only when the value changes; no range is enforced.
  void set_area_alpha(double alpha);
  /// The property "area-alpha", to read, set or watch.
  Glib::PropertyProxy<double> property_area_alpha() { return area_alpha_.get_proxy(); }

protected:
  /// Use `create`.
  explicit LineArea(const Glib::RefPtr<Values>& values);

private:
  Glib::Property<double> area_alpha_;
};

}  // namespace Ondrel
