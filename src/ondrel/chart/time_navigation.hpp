#pragma once

#include <cmath>

namespace Ondrel {

class Series;

namespace detail {

/// What the stored values of a chart cover, for bounding the view's scrolling and zoom.
struct History {
  double oldest = NAN;       ///< earliest first stamp of any buffer, in milliseconds
  double longest = 0;        ///< seconds from first to last value of the longest buffer
  double finest_step = NAN;  ///< smallest mean seconds between two values of one buffer
};

/// The history of every buffer of `series`; stamps that are not finite are left out.
History history_of(const Series& series);

/// `current` seconds zoomed by `factor`, kept between four values' worth (at least 10 ms)
/// and the whole history, each bound widened to `axis_span` (the time axis' own span) and
/// to `current` itself, so a span set from code only ever zooms back towards them. A
/// result within a millionth of `axis_span` snaps to it exactly.
double zoomed_span(double current, double factor, const History& history, double axis_span);

/// `end` (milliseconds) kept at or before `now`, and no earlier than the moment at which
/// the oldest value reaches the left edge of a span of `span` seconds.
double clamped_end(double end, double span, const History& history, double now);

}  // namespace detail
}  // namespace Ondrel
