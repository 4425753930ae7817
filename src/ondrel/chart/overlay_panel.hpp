#pragma once

#include <cairomm/context.h>

#include <ondrel/core/bounding_box.hpp>
#include <ondrel/style/font.hpp>

namespace Ondrel::detail {

/// The look shared by what a chart paints over its frame (the hover readout, the "Live"
/// marker): a dark translucent panel with a light outline, and light text in the face and
/// size of the clock labels, readable on any background.
void fill_panel(const Cairo::RefPtr<Cairo::Context>& ctx, const BoundingBox& box);
/// Selects `labels`' face and size with the panel's text colour.
void configure_panel_text(const Cairo::RefPtr<Cairo::Context>& ctx, const Font& labels);

}  // namespace Ondrel::detail
