#pragma once

#include <gdkmm/rgba.h>
#include <glibmm/object.h>
#include <glibmm/property.h>

#include <ondrel/core/drawable.hpp>

namespace Ondrel {

/// Paints the whole widget, padding included, in one colour before anything else is drawn.
///
/// `color` and `main_color` name one stored colour: setting `main_color` notifies
/// "main-color" only on change; setting `color` does the same and then always notifies
/// "color". `main_color` is deprecated in favour of `color`.
class Background : public Glib::Object, public Drawable {
public:
  /// A visible background in an opaque near-black grey (0.1, 0.1, 0.1).
  static Glib::RefPtr<Background> create();

  /// Fills (0, 0, width, height) of `config` and leaves the colour as the context's source.
  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;
  BoundingBox get_bounding_box() const override { return bounding_box_; }
  bool get_visible() const override { return visible_.get_value(); }
  void set_visible(bool visible) override;

  /// The fill colour.
  ///@{
  Gdk::RGBA get_color() const { return main_color_.get_value(); }
  void set_color(const Gdk::RGBA& color);
  ///@}
  /// The fill colour under its deprecated name.
  ///@{
  Gdk::RGBA get_main_color() const { return main_color_.get_value(); }
  void set_main_color(const Gdk::RGBA& color);
  ///@}

  /// The properties "visible", "color" and "main-color", to read, set or watch.
  ///@{
  Glib::PropertyProxy<bool> property_visible() { return visible_.get_proxy(); }
  Glib::PropertyProxy<Gdk::RGBA> property_color() { return color_.get_proxy(); }
  Glib::PropertyProxy<Gdk::RGBA> property_main_color() { return main_color_.get_proxy(); }
  ///@}

protected:
  /// Use `create`.
  Background();

private:
  BoundingBox bounding_box_;
  Glib::Property<bool> visible_;
  Glib::Property<Gdk::RGBA> color_;
  Glib::Property<Gdk::RGBA> main_color_;
};

}  // namespace Ondrel
