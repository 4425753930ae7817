#pragma once

#include <gdkmm/rgba.h>
#include <glibmm/ustring.h>

#include <vector>

namespace Ondrel {

/// One line of a hover readout: a serie's colour and name, and its value at the pointer.
struct ReadoutEntry {
  Gdk::RGBA color;
  Glib::ustring name;
  double value = 0;    ///< NaN when the serie has no value there
  Glib::ustring text;  ///< `value` as the value axis labels it, with its unit; "—" for none
};

/// What a chart's hover readout shows while the pointer is over the drawing area: a
/// crosshair at `x` and, in a box beside the pointer, `title` (the time or the category
/// under the pointer) above one entry per visible serie, in drawing order.
struct Readout {
  double x = 0;  ///< the crosshair's column in widget pixels
  double pointer_x = 0;
  double pointer_y = 0;
  Glib::ustring title;
  std::vector<ReadoutEntry> entries;
};

}  // namespace Ondrel
