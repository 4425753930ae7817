#pragma once

#include <gdkmm/rgba.h>

#include <cstddef>
#include <vector>

namespace Ondrel {

/// Ten opaque serie colours, most distinct first, told apart also with protanopia,
/// deuteranopia and tritanopia, each at a contrast of at least 3:1 against both the
/// default dark background and white.
const std::vector<Gdk::RGBA>& palette();

/// A colour for the `index`th serie: the palette's, then (from the 11th on) the same
/// hues in lighter shades, then in darker ones, and so on by turns, so that no two series
/// share a colour. Lighter shades keep their 3:1 only on dark backgrounds, darker ones on light.
Gdk::RGBA palette_color(std::size_t index);

}  // namespace Ondrel
