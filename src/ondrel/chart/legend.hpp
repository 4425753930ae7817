#pragma once

#include <gdkmm/rgba.h>
#include <glibmm/object.h>
#include <glibmm/property.h>

#include <memory>
#include <vector>

#include <ondrel/chart/serie.hpp>
#include <ondrel/core/drawable.hpp>
#include <ondrel/style/labels.hpp>

namespace Ondrel {

/// Base of the legends: the series to list, in the order they were added, and the text
/// style of their names. The chart lays the legend out before each frame and reserves
/// room below the drawing area for the box it reports.
///
/// `main_color` (white by default) is stored and reported but drawn by nobody.
class Legend : public Glib::Object, public Drawable {
public:
  /// Appends `serie` to `series`; a serie added twice is listed twice.
  void add_legend(const Glib::RefPtr<Serie>& serie);

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override = 0;
  /// Places the entries for `config`'s drawing area and updates `bounding_box` and the
  /// entry boxes without painting; a legend that places nothing keeps this default.
  virtual void layout(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config);
  /// Per entry of `series`, in the same order, the rectangle of its square and name in
  /// widget pixels, from the last layout; empty before it and for a legend that places nothing.
  const std::vector<BoundingBox>& get_entry_boxes() const { return entry_boxes_; }
  BoundingBox get_bounding_box() const override { return bounding_box; }
  bool get_visible() const override { return visible_.get_value(); }
  void set_visible(bool visible) override;

  /// The stored main colour (white by default).
  Gdk::RGBA get_main_color() const { return main_color_.get_value(); }
  /// Notifies "main-color" only when a component differs.
  void set_main_color(const Gdk::RGBA& color);

  /// The properties "visible" and "main-color", to read, set or watch.
  ///@{
  Glib::PropertyProxy<bool> property_visible() { return visible_.get_proxy(); }
  Glib::PropertyProxy<Gdk::RGBA> property_main_color() { return main_color_.get_proxy(); }
  ///@}

  /// The text style of the names.
  std::shared_ptr<Labels> labels = Labels::create();
  /// The series listed, in the order they were added.
  std::vector<Glib::RefPtr<Serie>> series;
  /// The rectangle the last layout took, in widget pixels.
  BoundingBox bounding_box;

protected:
  /// For the legends that derive from this one.
  Legend();

  /// Set by `layout`: what `get_entry_boxes` returns.
  std::vector<BoundingBox> entry_boxes_;

private:
  Glib::Property<bool> visible_;
  Glib::Property<Gdk::RGBA> main_color_;
};

}  // namespace Ondrel
