/*
 * Couples a renderer, which does the drawing, with the name, colour, line and visibility that the
 * application can watch as properties. Line and colour live in two places, the renderer's line and
 * the serie's own properties, so the setters write to both. Reading the colour prefers the
 * renderer's line, which keeps it right when that line is recoloured directly.
 */
#include <ondrel/static/static_serie.hpp>

#include <glib.h>

#include <ondrel/style/rgba.hpp>

namespace Ondrel::Static {

namespace {

// Opaque white is the starting colour for a renderer without a line.
Gdk::RGBA color_of(const Glib::RefPtr<Path>& line) { return line ? line->get_color() : rgba(1, 1, 1, 1); }

}  // namespace

Glib::RefPtr<StaticSerie> StaticSerie::create(const Glib::ustring& name,
                                              const Glib::RefPtr<StaticSerieRenderer>& renderer) {
  g_return_val_if_fail(renderer, Glib::RefPtr<StaticSerie>());
  return Glib::RefPtr<StaticSerie>(new StaticSerie(name, renderer));
}

// The renderer is dereferenced while the properties are set up, so it must not be null; create
// checks that.
StaticSerie::StaticSerie(const Glib::ustring& name, const Glib::RefPtr<StaticSerieRenderer>& renderer)
    : Glib::ObjectBase("OndrelStaticSerie"),
      renderer_(renderer),
      name_(*this, "name", name),
      main_color_(*this, "main-color", color_of(renderer->get_line())),
      line_(*this, "line", renderer->get_line()),
      visible_(*this, "visible", true) {}

void StaticSerie::add(const Glib::ustring& name, double value) {
  const Glib::RefPtr<StaticValues> values = get_values();
  g_return_if_fail(values);
  values->add({name, value});
  // Emitted after the value is stored, so handlers already find it in the buffer.
  value_added_.emit(value);
}

void StaticSerie::clear() {
  if (const Glib::RefPtr<StaticValues> values = get_values()) values->clear();
}

void StaticSerie::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  if (get_visible()) renderer_->draw(ctx, config);
}

void StaticSerie::set_visible(bool visible) {
  if (visible != get_visible()) visible_.set_value(visible);
}

Gdk::RGBA StaticSerie::get_main_color() const {
  const Glib::RefPtr<Path> line = renderer_->get_line();
  // The stored colour counts only when the renderer has no line.
  return line ? line->get_color() : main_color_.get_value();
}

void StaticSerie::set_main_color(const Gdk::RGBA& color) {
  // The line is recoloured before the property notifies, so watchers reading the colour get the
  // new one.
  if (const Glib::RefPtr<Path> line = renderer_->get_line()) line->set_color(color);
  main_color_.set_value(color);
}

// Byte-wise: ustring's own comparison normalises and collates, so distinct names could compare equal.
void StaticSerie::set_name(const Glib::ustring& name) {
  if (name.raw() != get_name().raw()) name_.set_value(name);
}

void StaticSerie::set_line(const Glib::RefPtr<Path>& line) {
  renderer_->set_line(line);
  line_.set_value(line);
}

}  // namespace Ondrel::Static
