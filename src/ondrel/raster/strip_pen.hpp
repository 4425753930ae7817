#pragma once

#include <ondrel/raster/centerline_envelope.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/segment_stroker.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/raster/strip_spans.hpp>

namespace Ondrel::detail {

/// A pen, as those of path_pens.hpp (user-space move, line and curve operations), that
/// strokes into strips instead of building a Cairo path. A segment narrower than about
/// half a device pixel goes to the `dense` envelope; a wider one, with its joins and its run's
/// caps, to the segment stroker; a curve is flattened into that stroker where it is wide
/// and taken as its chord where it is not. With a `centre` envelope, every segment is also recorded
/// there, for the fill beneath the line.
class StripPen {
public:
  /// Segments narrower than this (device pixels) are dense: a little under half a pixel,
  /// so that a line of exactly two points a pixel does not flip between the two ways as
  /// its positions round.
  static constexpr double kDenseWidth = 0.45;

  StripPen(const RasterTarget& target, const StripGrid& grid, const StrokeStyle& style, CenterlineEnvelope& dense,
           StripSpans& spans, CenterlineEnvelope* centre);

  void move_to(double x, double y);
  void line_to(double x, double y);
  void curve_to(double x1, double y1, double x2, double y2, double x3, double y3);
  /// Ends the last run (its end cap).
  void finish();

private:
  void to(double x, double y, bool exact = false);  // mask pixels; `exact` strokes it whatever its width
  void end_run();

  double mask_x(double user_x) const { return grid_.snap(target_.mask_x(user_x)); }

  const RasterTarget& target_;
  const StripGrid& grid_;
  CenterlineEnvelope& dense_;
  CenterlineEnvelope* centre_;
  SegmentStroker stroker_;
  double low_, high_;  // segments wholly left of low_ or right of high_ cannot show
  bool has_point_ = false;
  double x_ = 0, y_ = 0;  // the pen, mask pixels
  int segments_ = 0;      // in the current run
  bool sparse_ = false;   // the last segment went to the stroker
  double px_ = 0, py_ = 0;  // the last segment's start
  double sx_ = 0, sy_ = 0, s2x_ = 0, s2y_ = 0;  // the run's first segment
  bool first_sparse_ = false;
};

}  // namespace Ondrel::detail
