#pragma once

#include <cairomm/context.h>
#include <gdkmm/rgba.h>
#include <glibmm/object.h>
#include <glibmm/property.h>

#include <memory>

#include <ondrel/core/drawable.hpp>
#include <ondrel/style/text_runs.hpp>

namespace Ondrel {

class Config;

namespace detail {

/// What the time grid and the category grid draw alike: both axis lines, a horizontal
/// line and a value label per tick of the value axis, the box and the debug outline.
/// The derived grid decides what goes along the horizontal axis (`render_vgrid`).
///
/// Nothing is saved or restored on the context: every line is followed by `restore`, and
/// labels leave their font's colour in force. Ticks whose position is not finite are left
/// out rather than handed to Cairo.
class GridBase : public Glib::Object, public Drawable {
public:
  /// Axis lines, value lines and labels, `render_vgrid`, then box and outline; nothing when invisible.
  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override;
  BoundingBox get_bounding_box() const override { return bounding_box; }
  bool get_visible() const override { return visible_.get_value(); }
  void set_visible(bool visible) override;

  Gdk::RGBA get_main_color() const { return main_color_.get_value(); }
  /// Notifies "main-color" only when a component differs.
  void set_main_color(const Gdk::RGBA& color);

  /// Leaves source colour `main_color`, line width 0.5 and no dash on `ctx`.
  void restore(const Cairo::RefPtr<Cairo::Context>& ctx) const;
  /// The time axis line along the bottom edge of the drawing area.
  void render_abscissa(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const;
  /// The value axis line along the left edge of the drawing area.
  void render_ordinate(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const;
  /// `render_hgrid`, then `render_vgrid`.
  void render_grid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const;
  /// A line and a label per tick, bottom up, from the value 0 (`Config::baseline_y`), leaving
  /// out ticks below the bottom edge and stopping at the first one above the top edge.
  void render_hgrid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const;
  /// What the grid draws along the horizontal axis.
  virtual void render_vgrid(const Cairo::RefPtr<Cairo::Context>& ctx,
                            const std::shared_ptr<Config>& config) const = 0;
  /// The drawing area, 5 pixels taller at the bottom.
  void update_bounding_box(const std::shared_ptr<Config>& config);
  /// Strokes `bounding_box` in the context's current style when "ONDREL_DEBUG" is set.
  void debug(const Cairo::RefPtr<Cairo::Context>& ctx) const;

  Glib::PropertyProxy<bool> property_visible() { return visible_.get_proxy(); }
  Glib::PropertyProxy<Gdk::RGBA> property_main_color() { return main_color_.get_proxy(); }

  BoundingBox bounding_box;

protected:
  GridBase();

  /// Baseline of the labels under the horizontal axis: the clock-label height measured by
  /// `Config::configure` plus 5 pixels below the bottom edge.
  static double label_baseline(const Config& config);

private:
  Glib::Property<bool> visible_;
  Glib::Property<Gdk::RGBA> main_color_;
  // The value labels' glyphs, from frame to frame.
  mutable TextRuns value_runs_;
};

}  // namespace detail
}  // namespace Ondrel
