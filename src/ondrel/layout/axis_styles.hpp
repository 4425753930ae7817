#pragma once

#include <glibmm/refptr.h>

#include <ondrel/style/path.hpp>
#include <ondrel/style/rgba.hpp>

namespace Ondrel::detail {

// Both axes draw their axis line at half opacity and their grid lines fainter.
inline Glib::RefPtr<Path> axis_line_style() { return Path::create(0.5, rgba(0.5, 0.5, 0.5, 0.5), true); }
inline Glib::RefPtr<Path> grid_line_style() { return Path::create(0.5, rgba(0.5, 0.5, 0.5, 0.2), true); }

}  // namespace Ondrel::detail
