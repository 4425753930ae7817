#pragma once

#include <glibmm/object.h>
#include <glibmm/property.h>
#include <glibmm/ustring.h>
#include <sigc++/signal.h>

#include <cstdint>
#include <vector>

#include <ondrel/core/colorable.hpp>
#include <ondrel/core/drawable.hpp>
#include <ondrel/renderers/serie_renderer.hpp>
#include <ondrel/values/millisecond_clock.hpp>

namespace Ondrel {

class Series;

/// One named data series of the real-time chart, drawn by its renderer.
///
/// Values pushed with `add` are stamped with the wall-clock time in milliseconds, stored
/// in the renderer's buffer and announced by "value-added". `main_color` and `line` are
/// views of the renderer's line style and notify on every set.
class Serie : public Glib::Object, public Drawable, public Colorable {
public:
  /// Null `renderer` is refused.
  static Glib::RefPtr<Serie> create(const Glib::ustring& name, const Glib::RefPtr<SerieRenderer>& renderer);

  /// Stamps `value` with the current time, stores it and emits "value-added".
  void add(double value);
  /// As `add`, with the caller's timestamp in milliseconds; appended whatever its age.
  void add_with_timestamp(double value, int64_t timestamp);
  /// Removes every stored value; the buffer's bounds and the chart's axis keep their extent.
  void clear();
  /// The renderer's buffer itself (null for a renderer that keeps none).
  Glib::RefPtr<Values> get_values() const { return renderer_->get_values(); }
  /// The renderer given to `create`, for this serie's whole life.
  Glib::RefPtr<SerieRenderer> get_renderer() const { return renderer_; }

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;
  BoundingBox get_bounding_box() const override { return renderer_->get_bounding_box(); }
  bool get_visible() const override { return visible_.get_value(); }
  void set_visible(bool visible) override;
  /// The renderer's main colour (its line colour); the setter notifies "main-color" on every set.
  ///@{
  Gdk::RGBA get_main_color() const override { return renderer_->get_main_color(); }
  void set_main_color(const Gdk::RGBA& color) override;
  ///@}

  /// The name the legend shows and `Series::get_by_name` finds.
  Glib::ustring get_name() const { return name_.get_value(); }
  /// Notifies "name" only when the bytes differ.
  void set_name(const Glib::ustring& name);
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

  /// Emitted with each value stored by `add` and `add_with_timestamp`, once the
  /// registries of the charts this serie is registered with have widened their value axis.
  sigc::signal<void(double)>& signal_value_added() { return value_added_; }

protected:
  /// Use `create`.
  Serie(const Glib::ustring& name, const Glib::RefPtr<SerieRenderer>& renderer);

private:
  // The registries follow the values through this list rather than through a connection:
  // sigc++ allocates on every emission that reaches a slot, and values arrive by millions.
  friend class Series;

  void store(double value, double timestamp);

  Glib::RefPtr<SerieRenderer> renderer_;
  detail::MillisecondClock clock_;  // stamps the values of `add`
  Values* const values_;  // the renderer's buffer (or null), which it keeps for its whole life
  Glib::Property<Glib::ustring> name_;
  Glib::Property<Gdk::RGBA> main_color_;
  Glib::Property<Glib::RefPtr<Path>> line_;
  Glib::Property<bool> visible_;
  sigc::signal<void(double)> value_added_;
  std::vector<Series*> followers_;  // once per registration
};

}  // namespace Ondrel
