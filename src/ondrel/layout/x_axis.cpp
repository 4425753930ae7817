/*
 * Builds the time axis with its default axis and grid line styles.
 */
#include <ondrel/layout/x_axis.hpp>

#include <ondrel/layout/axis_styles.hpp>

namespace Ondrel {

XAxis::XAxis() : axis(detail::axis_line_style()), lines(detail::grid_line_style()) {}

}  // namespace Ondrel
