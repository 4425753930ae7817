#pragma once

#include <glibmm/ustring.h>

#include <optional>

#include <ondrel/chart/readout.hpp>

namespace Ondrel {

class Config;

namespace Static {

class StaticSeries;

/// The readout of a category chart for the pointer at (x, y): none unless the pointer
/// lies over `config`'s drawing area and there are categories. The category whose
/// position is nearest the pointer is the title and carries the crosshair; each visible
/// serie lists its value of that category (the last one added under its name), or none ("—").
std::optional<Readout> category_readout(const StaticSeries& series, const Config& config, double x, double y);

/// What a category chart shows, in words for assistive technologies: per serie each
/// category's value (labelled as the value axis labels them, "—" for none), or "hidden".
Glib::ustring describe_categories(const StaticSeries& series, const Config& config);

}  // namespace Static
}  // namespace Ondrel
