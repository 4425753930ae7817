#pragma once

#include <cairomm/context.h>
#include <gdkmm/rgba.h>

#include <cmath>

namespace Ondrel {

/// A colour from its four components in 0..1.
inline Gdk::RGBA rgba(double red, double green, double blue, double alpha) {
  Gdk::RGBA color;
  color.set_rgba(red, green, blue, alpha);
  return color;
}

/// Exact, component-wise equality.
inline bool same_color(const Gdk::RGBA& a, const Gdk::RGBA& b) {
  return a.get_red() == b.get_red() && a.get_green() == b.get_green() && a.get_blue() == b.get_blue() &&
         a.get_alpha() == b.get_alpha();
}

/// `color` moved `amount` (0..1) of the way to the grey `level` (0 black, 1 white); alpha kept.
inline Gdk::RGBA shaded(const Gdk::RGBA& color, double level, double amount) {
  return rgba(color.get_red() + (level - color.get_red()) * amount, color.get_green() + (level - color.get_green()) * amount,
              color.get_blue() + (level - color.get_blue()) * amount, color.get_alpha());
}

/// Sets `color` as the source; a colour with a NaN component is transparent, since Cairo
/// clamps infinities into 0..1 but has no meaning for NaN.
inline void set_source(const Cairo::RefPtr<Cairo::Context>& ctx, const Gdk::RGBA& color) {
  const double red = color.get_red(), green = color.get_green(), blue = color.get_blue(), alpha = color.get_alpha();
  if (std::isnan(red) || std::isnan(green) || std::isnan(blue) || std::isnan(alpha)) {
    ctx->set_source_rgba(0, 0, 0, 0);
    return;
  }
  ctx->set_source_rgba(red, green, blue, alpha);
}

}  // namespace Ondrel
