#pragma once

#include <gdkmm/rgba.h>
#include <glibmm/ustring.h>

#include <vector>

namespace Ondrel {

/// One line of a hover readout: a serie's colour and name, and its value at the pointer.
struct ReadoutEntry {
  Gdk::RGBA color;     ///< the serie's main colour
  Glib::ustring name;  ///< the serie's name
  double value = 0;    ///< NaN when the serie has no value there
  Glib::ustring text;  ///< `value` as the value axis labels it, with its unit; "—" for none
};

/// What a chart's hover readout shows while the pointer is over the drawing area: a
/// crosshair at `x` and, in a box beside the pointer, `title` (the time or the category
/// under the pointer) above one entry per visible serie, in drawing order.
struct Readout {
  double x = 0;  ///< the crosshair's column in widget pixels
  double pointer_x = 0;               ///< the pointer's x in widget pixels; the box sits beside it
  double pointer_y = 0;               ///< the pointer's y in widget pixels
  Glib::ustring title;                ///< the time or the category under the pointer
  std::vector<ReadoutEntry> entries;  ///< one per visible serie, in drawing order
};

namespace detail {

/// Where the pointer is over a chart, in widget pixels.
struct PointerPosition {
  double x = 0;
  double y = 0;
};

}  // namespace detail
}  // namespace Ondrel
