#pragma once

#include <cairomm/context.h>
#include <gdkmm/rgba.h>
#include <glibmm/object.h>
#include <glibmm/property.h>

#include <optional>

#include <ondrel/style/dash.hpp>

namespace Ondrel {

/// Stroke style of a line: width, colour, visibility and an optional dash pattern.
///
/// Setters notify ("width", "color", "visible") only when the value changes; a NaN width
/// always counts as a change.
class Path : public Glib::Object {
public:
  /// A style of `width` pixels in `color`, drawn only when `visible`, dashed when `dash` is given.
  static Glib::RefPtr<Path> create(double width, const Gdk::RGBA& color, bool visible,
                                   const std::optional<Dash>& dash = std::nullopt);

  /// Applies dash (when present), source colour and width; does nothing when invisible.
  /// An absent dash leaves the context's dash as it was.
  void configure(const Cairo::RefPtr<Cairo::Context>& ctx) const;

  /// The line width in pixels.
  ///@{
  double get_width() const { return width_.get_value(); }
  void set_width(double width);
  ///@}
  /// The line colour.
  ///@{
  Gdk::RGBA get_color() const { return color_.get_value(); }
  void set_color(const Gdk::RGBA& color);
  ///@}
  /// Whether `configure` applies the style; an invisible line is not drawn.
  ///@{
  bool get_visible() const { return visible_.get_value(); }
  void set_visible(bool visible);
  ///@}

  /// The properties "width", "color" and "visible", to read, set or watch.
  ///@{
  Glib::PropertyProxy<double> property_width() { return width_.get_proxy(); }
  Glib::PropertyProxy<Gdk::RGBA> property_color() { return color_.get_proxy(); }
  Glib::PropertyProxy<bool> property_visible() { return visible_.get_proxy(); }
  ///@}

  /// The dash pattern `configure` applies; none leaves the context's dash as it was.
  std::optional<Dash> dash;

protected:
  /// Use `create`.
  Path(double width, const Gdk::RGBA& color, bool visible, const std::optional<Dash>& dash);

private:
  Glib::Property<double> width_;
  Glib::Property<Gdk::RGBA> color_;
  Glib::Property<bool> visible_;
};

}  // namespace Ondrel
