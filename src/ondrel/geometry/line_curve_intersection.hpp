#pragma once

#include <optional>
#include <vector>

#include <ondrel/geometry/bezier_curve.hpp>
#include <ondrel/geometry/coord.hpp>
#include <ondrel/geometry/segment.hpp>

namespace Ondrel {

/// The points where `bezier` meets the straight line through `segment.from` and
/// `segment.to`, for curve parameters from 0 to 1 inclusive, in the order in which
/// get_cubic_roots yields their parameters (not sorted by parameter or by x). The whole
/// line counts, not only the segment. At most three points; a point whose coordinates
/// would not be finite is left out, so non-finite input and a segment of zero length
/// (which gives no line) yield none.
std::vector<Coord> find_intersections_between(const Segment& segment, const BezierCurve& bezier);

namespace detail {

/// The first point find_intersections_between gives, or none; allocates nothing.
std::optional<Coord> first_intersection_between(const Segment& segment, const BezierCurve& bezier);

}  // namespace detail

}  // namespace Ondrel
