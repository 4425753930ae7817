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
/// Setters notify ("width", "color", "visible") only when the value changes.
///
/// Limits, so that no style can put a Cairo context in an error state or make a frame
/// cost what no screen shows: a width is finite, 0 or more and at most `kMaxWidth`
/// pixels; a dash has finite entries, none negative and not all 0, and a finite offset.
/// A colour with a NaN component draws as transparent.
class Path : public Glib::Object {
public:
  /// The widest line accepted: the largest side of a window or image surface (X11 and
  /// Cairo stop at 32767 pixels), so a line this wide already covers any chart whole.
  static constexpr double kMaxWidth = 32767;

  /// A style of `width` pixels in `color`, drawn only when `visible`, dashed when `dash` is
  /// given. A `width` outside the limits is refused with a critical and the path gets width 1.
  static Glib::RefPtr<Path> create(double width, const Gdk::RGBA& color, bool visible,
                                   const std::optional<Dash>& dash = std::nullopt);

  /// True for a width within the limits above.
  static bool accepts_width(double width);
  /// True for a dash within the limits above; an empty one (a solid line) included.
  static bool accepts_dash(const Dash& dash);

  /// Applies dash (when present), source colour and width; does nothing when invisible.
  /// An absent dash leaves the context's dash as it was. A dash outside the limits is
  /// reported with a critical (once while it stays) and the last accepted one of this path
  /// is applied instead, or a solid line when there was none.
  void configure(const Cairo::RefPtr<Cairo::Context>& ctx) const;

  /// The line width in pixels.
  ///@{
  double get_width() const { return width_.get_value(); }
  /// A width outside the limits is refused with a critical and the width stays; so is one
  /// written through the "width" property, which is set back to the previous width.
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
  void on_width_written();
  void apply_dash(const Cairo::RefPtr<Cairo::Context>& ctx) const;

  Glib::Property<double> width_;
  Glib::Property<Gdk::RGBA> color_;
  Glib::Property<bool> visible_;
  double accepted_width_;
  // What `configure` last applied and last refused, so that a refused dash falls back to
  // the previous one and is reported once.
  mutable std::optional<Dash> accepted_dash_;
  mutable std::optional<Dash> refused_dash_;
};

}  // namespace Ondrel
