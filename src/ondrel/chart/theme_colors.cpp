#include <ondrel/chart/theme_colors.hpp>

#include <ondrel/style/contrast.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel::detail {

namespace {

// WCAG AA asks 4.5 for text; the margin keeps it once the colour is rounded to 8-bit pixels.
constexpr double kTextContrast = 4.6;

Gdk::RGBA with_alpha(Gdk::RGBA color, double alpha) {
  color.set_alpha(alpha);
  return color;
}

Gdk::RGBA opaque(const Gdk::RGBA& color) { return with_alpha(color, 1.0); }

// The background of a content view in the theme; a theme that names none gets the end
// of the grey scale away from its text.
Gdk::RGBA view_background(const Glib::RefPtr<Gtk::StyleContext>& style, const Gdk::RGBA& text) {
  Gdk::RGBA color;
  if (style->lookup_color("theme_base_color", color) || style->lookup_color("theme_bg_color", color)) {
    return opaque(color);
  }
  return relative_luminance(text) > 0.5 ? rgba(0.1, 0.1, 0.1, 1) : rgba(1, 1, 1, 1);
}

// The theme's text colour. Its named colour first: a widget not yet in a window has only
// the initial CSS colour to inherit.
Gdk::RGBA foreground_of(const Glib::RefPtr<Gtk::StyleContext>& style) {
  Gdk::RGBA color;
  if (!style->lookup_color("theme_fg_color", color)) color = style->get_color(style->get_state());
  return opaque(color);
}

}  // namespace

PartColors PartColors::of(const ThemedParts& parts) {
  const Config& config = parts.config;
  PartColors colors;
  if (parts.background) colors.background = parts.background->get_color();
  if (parts.grid) colors.grid = parts.grid->get_main_color();
  colors.x_labels = config.x_axis->labels->get_font()->get_color();
  colors.y_labels = config.y_axis->labels->get_font()->get_color();
  if (parts.legend) colors.legend_labels = parts.legend->labels->get_font()->get_color();
  colors.x_axis = config.x_axis->axis->get_color();
  colors.y_axis = config.y_axis->axis->get_color();
  colors.x_lines = config.x_axis->lines->get_color();
  colors.y_lines = config.y_axis->lines->get_color();
  return colors;
}

PartColors PartColors::of_theme(const Glib::RefPtr<Gtk::StyleContext>& style) {
  const Gdk::RGBA foreground = foreground_of(style);
  const Gdk::RGBA background = view_background(style, foreground);
  const Gdk::RGBA text = readable_on(foreground, background, kTextContrast);
  const Gdk::RGBA axis = with_alpha(text, 0.5), lines = with_alpha(text, 0.2);
  return {background, text, text, text, text, axis, axis, lines, lines};
}

void PartColors::apply_to(const ThemedParts& parts) const {
  const Config& config = parts.config;
  if (parts.background) parts.background->set_color(background);
  if (parts.grid) parts.grid->set_main_color(grid);
  config.x_axis->labels->get_font()->set_color(x_labels);
  config.y_axis->labels->get_font()->set_color(y_labels);
  if (parts.legend) parts.legend->labels->get_font()->set_color(legend_labels);
  config.x_axis->axis->set_color(x_axis);
  config.y_axis->axis->set_color(y_axis);
  config.x_axis->lines->set_color(x_lines);
  config.y_axis->lines->set_color(y_lines);
}

void ThemeFollower::set_following(bool following, const ThemedParts& parts,
                                  const Glib::RefPtr<Gtk::StyleContext>& style) {
  if (following && !saved_) saved_ = PartColors::of(parts);
  if (!following && saved_) {
    saved_->apply_to(parts);
    saved_.reset();
  }
  update(parts, style);
}

void ThemeFollower::update(const ThemedParts& parts, const Glib::RefPtr<Gtk::StyleContext>& style) const {
  if (saved_ && style) PartColors::of_theme(style).apply_to(parts);
}

}  // namespace Ondrel::detail
