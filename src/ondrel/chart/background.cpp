/*
 * Fills the rectangle of the config's width and height with one colour and keeps that rectangle as
 * the bounding box. Both getters read the colour from main_color_, and both setters store it
 * there, set_color by way of set_main_color.
 */
#include <ondrel/chart/background.hpp>

#include <ondrel/layout/config.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel {

namespace {

Gdk::RGBA default_color() { return rgba(0.1, 0.1, 0.1, 1.0); }

}  // namespace

Glib::RefPtr<Background> Background::create() { return Glib::RefPtr<Background>(new Background()); }

Background::Background()
    : Glib::ObjectBase("OndrelBackground"),
      visible_(*this, "visible", true),
      color_(*this, "color", default_color()),
      main_color_(*this, "main-color", default_color(), "main-color", "Fill colour (deprecated: use color)",
                  Glib::PARAM_READWRITE | Glib::PARAM_DEPRECATED) {}

void Background::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  g_return_if_fail(ctx);
  g_return_if_fail(config);
  // A hidden background returns before the box is written, so bounding_box_ still describes the
  // last frame that was painted.
  if (!get_visible()) return;
  const int width = config->get_width();
  const int height = config->get_height();
  bounding_box_ = {0, 0, static_cast<double>(width), static_cast<double>(height)};
  ctx->rectangle(0, 0, width, height);
  set_source(ctx, get_color());
  ctx->fill();
}

void Background::set_visible(bool visible) {
  if (visible != get_visible()) visible_.set_value(visible);
}

void Background::set_color(const Gdk::RGBA& color) {
  // Stored first, so a handler of "color" that calls get_color already reads the new value.
  set_main_color(color);
  color_.set_value(color);
}

void Background::set_main_color(const Gdk::RGBA& color) {
  if (!same_color(color, get_main_color())) main_color_.set_value(color);
}

}  // namespace Ondrel
