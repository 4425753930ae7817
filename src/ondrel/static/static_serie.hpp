#pragma once

#include <glibmm/object.h>
#include <glibmm/property.h>
#include <glibmm/ustring.h>
#include <sigc++/signal.h>

#include <ondrel/core/colorable.hpp>
#include <ondrel/core/drawable.hpp>
#include <ondrel/static/static_serie_renderer.hpp>

namespace Ondrel::Static {

/// One named series of the category chart, drawn by its renderer.
///
/// Values are added with the name of their category, stored in the renderer's list and
/// announced by "value-added". `main_color` and `line` are views of the renderer's line
/// style and notify on every set; `name` notifies only when its bytes change.
class StaticSerie : public Glib::Object, public Drawable, public Colorable {
public:
  /// Null `renderer` is refused.
  static Glib::RefPtr<StaticSerie> create(const Glib::ustring& name, const Glib::RefPtr<StaticSerieRenderer>& renderer);

  /// Stores `value` under the category `name` (copied) and emits "value-added".
  void add(const Glib::ustring& name, double value);
  /// Removes every stored value; the list's bounds and the chart's axis keep their extent.
  void clear();
  /// The renderer's list itself (null for a renderer that keeps none).
  Glib::RefPtr<StaticValues> get_values() const { return renderer_->get_values(); }
  /// The renderer given to `create`, for this serie's whole life.
  Glib::RefPtr<StaticSerieRenderer> get_renderer() const { return renderer_; }

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;
  BoundingBox get_bounding_box() const override { return renderer_->get_bounding_box(); }
  bool get_visible() const override { return visible_.get_value(); }
  void set_visible(bool visible) override;
  /// The colour of the renderer's line (the last colour set while it has none).
  /// The renderer's line colour; the setter notifies "main-color" on every set.
  ///@{
  Gdk::RGBA get_main_color() const override;
  void set_main_color(const Gdk::RGBA& color) override;
  ///@}

  /// The name of this serie.
  ///@{
  Glib::ustring get_name() const { return name_.get_value(); }
  void set_name(const Glib::ustring& name);
  ///@}
  /// The renderer's line style; the setter notifies "line" on every set.
  ///@{
  Glib::RefPtr<Path> get_line() const { return renderer_->get_line(); }
  void set_line(const Glib::RefPtr<Path>& line);
  ///@}

  /// The properties "name", "main-color", "line" and "visible", to read, set or watch.
  ///@{
  Glib::PropertyProxy<Glib::ustring> property_name() { return name_.get_proxy(); }
  Glib::PropertyProxy<Gdk::RGBA> property_main_color() { return main_color_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Path>> property_line() { return line_.get_proxy(); }
  Glib::PropertyProxy<bool> property_visible() { return visible_.get_proxy(); }
  ///@}

  /// Emitted with each value stored by `add`.
  sigc::signal<void(double)>& signal_value_added() { return value_added_; }

protected:
  /// Use `create`.
  StaticSerie(const Glib::ustring& name, const Glib::RefPtr<StaticSerieRenderer>& renderer);

private:
  Glib::RefPtr<StaticSerieRenderer> renderer_;
  Glib::Property<Glib::ustring> name_;
  Glib::Property<Gdk::RGBA> main_color_;
  Glib::Property<Glib::RefPtr<Path>> line_;
  Glib::Property<bool> visible_;
  sigc::signal<void(double)> value_added_;
};

}  // namespace Ondrel::Static
