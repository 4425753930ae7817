#pragma once

#include <cairomm/context.h>
#include <glibmm/object.h>
#include <glibmm/property.h>

#include <memory>

#include <ondrel/core/drawable.hpp>
#include <ondrel/projection/point.hpp>
#include <ondrel/static/static_values.hpp>
#include <ondrel/style/path.hpp>

namespace Ondrel {
class Config;
}

namespace Ondrel::Static {

/// Base of the renderers of the category chart: the named values, the line style, the
/// visibility flag, the box of the last drawing, the out-of-area rule and the debug outline.
///
/// Unlike the real-time renderers it has no `main_color`: the serie's colour is `line.color`.
class StaticSerieRenderer : public Glib::Object, public Drawable {
public:
  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override = 0;
  BoundingBox get_bounding_box() const override { return bounding_box; }
  bool get_visible() const override { return visible_.get_value(); }
  void set_visible(bool visible) override;

  /// The list this renderer draws, or null for a renderer that keeps none.
  Glib::RefPtr<StaticValues> get_values() const { return values_; }
  /// True when `point` lies strictly left of x = -200; only x is looked at.
  static bool is_out_of_area(const Point& point);
  /// Strokes `bounding_box` in the context's current style when "ONDREL_DEBUG" is set.
  void debug(const Cairo::RefPtr<Cairo::Context>& ctx) const;

  /// The line style the renderer strokes with, null for the context's own.
  Glib::RefPtr<Path> get_line() const { return line_.get_value(); }
  /// Stores another style (null allowed: the context's style is then used) and notifies "line".
  void set_line(const Glib::RefPtr<Path>& line);

  /// The properties "visible" and "line", to read, set or watch.
  ///@{
  Glib::PropertyProxy<bool> property_visible() { return visible_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Path>> property_line() { return line_.get_proxy(); }
  ///@}

  /// The box of the last drawing, in widget pixels.
  BoundingBox bounding_box;

protected:
  /// For the renderers that derive from this one; `values` may be null.
  explicit StaticSerieRenderer(const Glib::RefPtr<StaticValues>& values = {});

  /// Applies the line style when there is one.
  void configure_line(const Cairo::RefPtr<Cairo::Context>& ctx) const;

  /// The named values this renderer draws.
  Glib::RefPtr<StaticValues> values_;

private:
  Glib::Property<bool> visible_;
  Glib::Property<Glib::RefPtr<Path>> line_;
};

}  // namespace Ondrel::Static
