/*
 * Keeps the list of series and the stored properties that concrete legends share; both setters
 * compare with the current value first, so setting the same value again sends no notification.
 */
#include <ondrel/chart/legend.hpp>

#include <ondrel/style/rgba.hpp>

namespace Ondrel {

Legend::Legend() : visible_(*this, "visible", true), main_color_(*this, "main-color", rgba(1, 1, 1, 1)) {}

void Legend::add_legend(const Glib::RefPtr<Serie>& serie) {
  g_return_if_fail(serie);
  series.push_back(serie);
}

void Legend::layout(const Cairo::RefPtr<Cairo::Context>&, const std::shared_ptr<Config>&) {}

void Legend::set_visible(bool visible) {
  if (visible != get_visible()) visible_.set_value(visible);
}

void Legend::set_main_color(const Gdk::RGBA& color) {
  if (!same_color(color, get_main_color())) main_color_.set_value(color);
}

}  // namespace Ondrel
