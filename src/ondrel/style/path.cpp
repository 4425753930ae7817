#include <ondrel/style/path.hpp>

#include <ondrel/style/rgba.hpp>

namespace Ondrel {

Glib::RefPtr<Path> Path::create(double width, const Gdk::RGBA& color, bool visible,
                                const std::optional<Dash>& dash) {
  return Glib::RefPtr<Path>(new Path(width, color, visible, dash));
}

Path::Path(double width, const Gdk::RGBA& color, bool visible, const std::optional<Dash>& dash)
    : Glib::ObjectBase("OndrelPath"),
      dash(dash),
      width_(*this, "width", width),
      color_(*this, "color", color),
      visible_(*this, "visible", visible) {}

void Path::configure(const Cairo::RefPtr<Cairo::Context>& ctx) const {
  g_return_if_fail(ctx);
  if (!get_visible()) return;
  if (dash) ctx->set_dash(dash->dashes, dash->offset);
  set_source(ctx, get_color());
  ctx->set_line_width(get_width());
}

void Path::set_width(double width) {
  if (width != get_width()) width_.set_value(width);  // NaN never compares equal
}

void Path::set_color(const Gdk::RGBA& color) {
  if (!same_color(color, get_color())) color_.set_value(color);
}

void Path::set_visible(bool visible) {
  if (visible != get_visible()) visible_.set_value(visible);
}

}  // namespace Ondrel
