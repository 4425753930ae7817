#pragma once

#include <gdkmm/rgba.h>
#include <glibmm/refptr.h>
#include <gtkmm/stylecontext.h>

#include <optional>

#include <ondrel/chart/background.hpp>
#include <ondrel/chart/grid_base.hpp>
#include <ondrel/chart/legend.hpp>
#include <ondrel/layout/config.hpp>

namespace Ondrel::detail {

/// The parts of a chart whose colours follow the theme; any of the three objects may be null.
struct ThemedParts {
  Config& config;
  Glib::RefPtr<Background> background;
  Glib::RefPtr<GridBase> grid;
  Glib::RefPtr<Legend> legend;
};

/// The colours the theme sets on a chart: background, the grid's own colour, the labels of
/// both axes and the legend's names, axis lines and grid lines.
struct PartColors {
  Gdk::RGBA background, grid, x_labels, y_labels, legend_labels, x_axis, y_axis, x_lines, y_lines;

  /// What the parts hold now.
  static PartColors of(const ThemedParts& parts);
  /// The theme of `style`: its view background ("theme_base_color", else "theme_bg_color"),
  /// and its foreground ("theme_fg_color", else the style's colour), moved just far enough
  /// to reach 4.6:1 against it when it does not (4.5 once rounded to 8-bit pixels); axis lines in that text colour at half
  /// opacity, grid lines at a fifth.
  static PartColors of_theme(const Glib::RefPtr<Gtk::StyleContext>& style);
  /// Sets them on the parts.
  void apply_to(const ThemedParts& parts) const;
};

/// Follows the theme on a chart's parts while asked to, and puts back the colours they had
/// before when it stops.
class ThemeFollower {
public:
  /// Starts following (keeping the parts' colours) or stops (putting them back); setting
  /// the state it is in only re-reads the theme.
  void set_following(bool following, const ThemedParts& parts, const Glib::RefPtr<Gtk::StyleContext>& style);
  /// Re-reads the theme onto the parts while following; nothing otherwise.
  void update(const ThemedParts& parts, const Glib::RefPtr<Gtk::StyleContext>& style) const;

private:
  std::optional<PartColors> saved_;
};

}  // namespace Ondrel::detail
