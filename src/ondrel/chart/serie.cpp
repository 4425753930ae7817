/*
 * Both ways of adding a value meet in store, which writes to the renderer's buffer, then widens
 * the axes of the following registries, then emits the signal. Colour and line are kept by the
 * renderer, and the properties here repeat them so that watchers are notified. Drawing is passed
 * to the renderer while the serie is visible.
 */
#include <ondrel/chart/serie.hpp>

#include <glib.h>

#include <ondrel/chart/series.hpp>

namespace Ondrel {

Glib::RefPtr<Serie> Serie::create(const Glib::ustring& name, const Glib::RefPtr<SerieRenderer>& renderer) {
  g_return_val_if_fail(renderer, Glib::RefPtr<Serie>());
  return Glib::RefPtr<Serie>(new Serie(name, renderer));
}

Serie::Serie(const Glib::ustring& name, const Glib::RefPtr<SerieRenderer>& renderer)
    : Glib::ObjectBase("OndrelSerie"),
      renderer_(renderer),
      values_(renderer->get_values().operator->()),
      name_(*this, "name", name),
      main_color_(*this, "main-color", renderer->get_main_color()),
      line_(*this, "line", renderer->get_line()),
      visible_(*this, "visible", true) {}

inline void Serie::store(double value, double timestamp) {
  // Without a buffer the value is dropped here, before an axis or a handler sees it.
  g_return_if_fail(values_ != nullptr);
  values_->add({timestamp, value});
  for (Series* series : followers_) series->widen_axis(value);
  value_added_.emit(value);
}

void Serie::add(double value) { store(value, static_cast<double>(clock_.now())); }

void Serie::add_with_timestamp(double value, int64_t timestamp) { store(value, static_cast<double>(timestamp)); }

void Serie::clear() {
  if (const Glib::RefPtr<Values> values = get_values()) values->clear();
}

void Serie::draw(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) {
  if (get_visible()) renderer_->draw(ctx, config);
}

void Serie::set_visible(bool visible) {
  if (visible != get_visible()) visible_.set_value(visible);
}

void Serie::set_main_color(const Gdk::RGBA& color) {
  // The renderer changes first, since a handler of the notification reads the colour back from it.
  renderer_->set_main_color(color);
  main_color_.set_value(color);
}

void Serie::set_name(const Glib::ustring& name) {
  // Compares raw bytes because ustring's own comparison collates by locale.
  if (name.raw() != get_name().raw()) name_.set_value(name);
}

void Serie::set_line(const Glib::RefPtr<Path>& line) {
  renderer_->set_line(line);
  line_.set_value(line);
}

}  // namespace Ondrel
