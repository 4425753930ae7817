#pragma once

#include <cairomm/context.h>
#include <gdkmm/rgba.h>
#include <glibmm/object.h>
#include <glibmm/property.h>

#include <memory>
#include <optional>

#include <ondrel/core/drawable.hpp>
#include <ondrel/projection/points.hpp>
#include <ondrel/style/path.hpp>
#include <ondrel/values/values.hpp>

namespace Ondrel {

class Config;

namespace detail {
class SerieRaster;
struct RasterTarget;
}  // namespace detail

/// Base of every renderer of the real-time chart: the value buffer, the line style, the
/// visibility flag, the box of the last drawing, the out-of-area rule and the debug outline.
///
/// `main_color` is a deprecated view of `line.color` (its GObject property carries
/// G_PARAM_DEPRECATED): reading returns the line's colour, writing sets it and always
/// notifies "main-color". New code sets `get_line()->set_color()` instead.
class SerieRenderer : public Glib::Object, public Drawable {
public:
  /// Points further left than this many pixels are not joined to the next one.
  static constexpr double kOutOfAreaLimit = Points::kOutOfAreaLimit;

  void draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) override = 0;
  BoundingBox get_bounding_box() const override { return bounding_box; }
  bool get_visible() const override { return visible_.get_value(); }
  void set_visible(bool visible) override;

  /// The buffer this renderer draws, or null for a renderer that keeps none.
  Glib::RefPtr<Values> get_values() const { return values_; }
  /// True when `point` lies strictly left of x = -200; only x is looked at.
  static bool is_out_of_area(const Point& point) { return point.x < kOutOfAreaLimit; }
  /// Strokes `bounding_box` in the context's current style when "ONDREL_DEBUG" is set and
  /// all its fields are finite.
  void debug(const Cairo::RefPtr<Cairo::Context>& ctx) const;

  /// The line style the renderer strokes with, null for the context's own.
  Glib::RefPtr<Path> get_line() const { return line_.get_value(); }
  /// Stores another style (null allowed: the context's style is then used) and notifies "line".
  void set_line(const Glib::RefPtr<Path>& line);
  /// The line's colour under its deprecated name; the setter always notifies "main-color".
  ///@{
  Gdk::RGBA get_main_color() const;
  void set_main_color(const Gdk::RGBA& color);
  ///@}

  /// The properties "visible", "line" and "main-color", to read, set or watch.
  ///@{
  Glib::PropertyProxy<bool> property_visible() { return visible_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Path>> property_line() { return line_.get_proxy(); }
  Glib::PropertyProxy<Gdk::RGBA> property_main_color() { return main_color_.get_proxy(); }
  ///@}

  /// The box of the last drawing, in widget pixels.
  BoundingBox bounding_box;

  ~SerieRenderer() override;

protected:
  /// For the renderers that derive from this one; `values` may be null.
  explicit SerieRenderer(const Glib::RefPtr<Values>& values = {});

  /// Where this frame's masks go when `ctx` is painted through coverage masks rather
  /// than paths (raster surfaces, no dash, no exact paths asked for); with `stroked`,
  /// the context's line width must also suit a mask. Call it once the style is applied.
  std::optional<detail::RasterTarget> mask_target(const Cairo::RefPtr<Cairo::Context>& ctx, bool stroked) const;
  /// `mask_target` for a stroked line, with the line style applied for the test only:
  /// the context's state is left as it was.
  std::optional<detail::RasterTarget> styled_mask_target(const Cairo::RefPtr<Cairo::Context>& ctx) const;
  /// The masks and scratch of the fast path, made on first use and kept.
  detail::SerieRaster& raster();
  /// Paints the line the raster's pen drew in the context's source, as
  /// `SerieRaster::paint_stroke` does, then the mask of the area under it down to
  /// `baseline_y` in the main colour at `area_alpha`: the masks of a filled line.
  void paint_line_and_area_masks(const Cairo::RefPtr<Cairo::Context>& ctx, double baseline_y, double area_alpha);

  /// Applies the line style when there is one.
  void configure_line(const Cairo::RefPtr<Cairo::Context>& ctx) const;
  /// The buffer projected for this frame, without the values that the line style, the
  /// clip and the transformation of `ctx` leave out of sight (`Points::create_in_view`).
  /// Leaves the context's state as it was. The list of the last frame is projected again
  /// in place when nobody else holds it, so its storage is not allocated (and, for large
  /// lists, faulted in) again on every frame.
  Glib::RefPtr<Points> project_in_view(const Cairo::RefPtr<Cairo::Context>& ctx,
                                       const std::shared_ptr<Config>& config);

  /// Fixed for the renderer's life, so that a serie can write into it without a reference per value.
  const Glib::RefPtr<Values> values_;

private:
  Glib::Property<bool> visible_;
  Glib::Property<Gdk::RGBA> main_color_;
  Glib::Property<Glib::RefPtr<Path>> line_;
  std::unique_ptr<detail::SerieRaster> raster_;
  Glib::RefPtr<Points> frame_points_;
};

}  // namespace Ondrel
