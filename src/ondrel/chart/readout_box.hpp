#pragma once

#include <cairomm/context.h>

#include <ondrel/chart/readout.hpp>
#include <ondrel/core/bounding_box.hpp>
#include <ondrel/layout/padding.hpp>
#include <ondrel/style/font.hpp>

namespace Ondrel::detail {

/// Where a box of `width` x `height` goes beside the pointer at (`x`, `y`): right of and
/// below it, flipped to the other side where it would leave a widget of `widget_width` x
/// `widget_height`, and pushed inside it (to its top left corner when it is larger).
BoundingBox place_beside_pointer(double width, double height, double x, double y, int widget_width,
                                 int widget_height);

/// Paints `readout`: its crosshair down the drawing area `area`, then its box beside the
/// pointer inside a widget of `widget_width` x `widget_height`, in the face and size of `labels`.
void draw_readout(const Cairo::RefPtr<Cairo::Context>& ctx, const Readout& readout, const Boundaries& area,
                  int widget_width, int widget_height, const Font& labels);

/// The value axis' label for `value` with `unit`; "—" for a value that is not finite.
Glib::ustring readout_text(const Glib::ustring& unit, double value);

}  // namespace Ondrel::detail
