#pragma once

// The one public header of Ondrel: #include <ondrel.hpp>

#include <ondrel/version.hpp>

#include <ondrel/core/bounding_box.hpp>
#include <ondrel/core/bounds.hpp>
#include <ondrel/core/colorable.hpp>
#include <ondrel/core/drawable.hpp>
#include <ondrel/core/numeric.hpp>

#include <ondrel/layout/config.hpp>
#include <ondrel/layout/padding.hpp>
#include <ondrel/layout/ticks.hpp>
#include <ondrel/layout/time_ticks.hpp>
#include <ondrel/layout/time_view.hpp>
#include <ondrel/layout/x_axis.hpp>
#include <ondrel/layout/y_axis.hpp>

#include <ondrel/style/dash.hpp>
#include <ondrel/style/font.hpp>
#include <ondrel/style/labels.hpp>
#include <ondrel/style/palette.hpp>
#include <ondrel/style/path.hpp>
#include <ondrel/style/rgba.hpp>

#include <ondrel/values/timestamped_value.hpp>
#include <ondrel/values/values.hpp>

#include <ondrel/projection/point.hpp>
#include <ondrel/projection/point_list.hpp>
#include <ondrel/projection/points.hpp>
#include <ondrel/projection/time_scale.hpp>

#include <ondrel/geometry/bezier_curve.hpp>
#include <ondrel/geometry/coord.hpp>
#include <ondrel/geometry/cubic_roots.hpp>
#include <ondrel/geometry/line_curve_intersection.hpp>
#include <ondrel/geometry/segment.hpp>

#include <ondrel/regions/bezier_intersector.hpp>
#include <ondrel/regions/get_intersection.hpp>
#include <ondrel/regions/intersection.hpp>
#include <ondrel/regions/intersections.hpp>
#include <ondrel/regions/intersector.hpp>
#include <ondrel/regions/region.hpp>

#include <ondrel/renderers/serie_renderer.hpp>
#include <ondrel/renderers/line.hpp>
#include <ondrel/renderers/area.hpp>
#include <ondrel/renderers/line_area.hpp>
#include <ondrel/renderers/smooth_line.hpp>
#include <ondrel/renderers/smooth_line_area.hpp>
#include <ondrel/renderers/bar.hpp>
#include <ondrel/renderers/threshold_line.hpp>
#include <ondrel/renderers/min_bound_line.hpp>
#include <ondrel/renderers/max_bound_line.hpp>

#include <ondrel/chart/serie.hpp>
#include <ondrel/chart/chart_error.hpp>
#include <ondrel/chart/background.hpp>
#include <ondrel/chart/legend.hpp>
#include <ondrel/chart/horizontal_legend.hpp>
#include <ondrel/chart/noop_legend.hpp>
#include <ondrel/chart/series.hpp>
#include <ondrel/chart/readout.hpp>
#include <ondrel/chart/chart.hpp>
#include <ondrel/chart/grid.hpp>

#include <ondrel/static/static_grid.hpp>
#include <ondrel/static/named_value.hpp>
#include <ondrel/static/static_values.hpp>
#include <ondrel/static/static_points.hpp>
#include <ondrel/static/static_serie_renderer.hpp>
#include <ondrel/static/static_line.hpp>
#include <ondrel/static/static_serie.hpp>
#include <ondrel/static/static_series.hpp>
#include <ondrel/static/static_chart.hpp>
