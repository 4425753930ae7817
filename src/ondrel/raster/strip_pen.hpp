#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <ondrel/geometry/cubic_flattening.hpp>
#include <ondrel/raster/cubic_chords.hpp>
#include <ondrel/projection/value_projection.hpp>
#include <ondrel/core/worker_pool.hpp>
#include <ondrel/raster/centerline_envelope.hpp>
#include <ondrel/raster/dense_scan.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/segment_stroker.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/raster/strip_spans.hpp>
#include <ondrel/raster/value_steps.hpp>

namespace Ondrel::detail {

/// The lowest and highest of a stream of values; empty while lowest > highest.
struct ValueSpan {
  double lowest = HUGE_VAL;
  double highest = -HUGE_VAL;
};

/// A pen, as those of path_pens.hpp (user-space move, line and curve operations), that
/// strokes into strips instead of building a Cairo path. A segment narrower than about a
/// third of a device pixel goes to the `dense` envelope; a wider one, with its joins and
/// its run's caps, to the segment stroker. A smoothed line's curve a few strips wide is
/// traced across the strips into the envelope (with Cairo's join of its end chords where
/// the line turns back); another curve is taken as its chord where it is narrower than
/// about half a pixel and flattened into the stroker elsewhere. With a `centre` envelope,
/// every segment is also recorded there, for the fill beneath the line.
class StripPen {
public:
  /// Segments narrower than this (device pixels) are dense: the envelope costs its strips
  /// and a little per segment, the stroker more per segment, as much from about three
  /// values a pixel on. Not a simple fraction of a pixel, so that a line of so many points
  /// a pixel does not flip between the two ways as its positions round. Under round
  /// joins, segments from kTracedFrom wide are stroked exactly.
  static constexpr double kDenseWidth = 0.3;
  /// Dense segments at least this wide (device pixels), at fewer than seven values a
  /// pixel, tell the envelope where the line turns back, at the peaks of a zig-zag: their
  /// ends and Cairo's joins reach out of their strips there. Narrower ones are taken
  /// from the values at once (`take_dense`). A smoothed line's curves this wide are
  /// traced across the strips, narrower ones taken as their chords; chords and stretches
  /// of curves this wide are stroked exactly, since the envelope would take their corners
  /// for the line's.
  static constexpr double kTracedFrom = 0.15;
  /// Curves narrower than this (device pixels), other than those traced across the strips,
  /// are taken as their chords: a little under half a pixel, so that a line of exactly two
  /// points a pixel does not flip between the two ways as its positions round.
  static constexpr double kChordWidth = 0.45;
  /// A smoothed line's curves narrower than this (device pixels) go to the dense envelope
  /// too, through their crossings of the strips' edges: a few strips, each of which takes
  /// the curve as straight. Wider ones keep their chords, stroked exactly.
  static constexpr double kTracedWidth = 1.5;

  /// Reads the values of a long dense stretch into `scan` on the parts of `pool` first.
  StripPen(const RasterTarget& target, const StripGrid& grid, const StrokeStyle& style, CenterlineEnvelope& dense,
           StripSpans& spans, CenterlineEnvelope* centre, DenseScan& scan, WorkerPool& pool);

  void move_to(double x, double y);
  void line_to(double x, double y) {
    if (!has_point_) {
      move_to(x, y);
      return;
    }
    to(mask_x(x), target_.mask_y(y));
  }
  void curve_to(double x1, double y1, double x2, double y2, double x3, double y3);
  /// Ends the last run (its end cap).
  void finish();

  /// The map of `take_dense` for the values that `projection` places; with stamps out of
  /// time order it takes none.
  ValueSteps steps_of(const ValueProjection& projection, bool in_time_order) const;
  /// Draws the line on from the pen through the values from `begin`, as `line_to` would
  /// their points, for as long as each next one is drawable, lies in the area and the
  /// segment to it is narrower than kTracedFrom (never the first segment of a run);
  /// returns how many it took and widens `seen` with their values. A value that stays in
  /// the pen's strip costs a few selections.
  std::size_t take_dense(const TimestampedValue* begin, const TimestampedValue* end, const ValueSteps& steps,
                         ValueSpan& seen);
  /// Whether `take_dense` may take a value: the pen goes on from a dense segment, not from
  /// a curve traced across the strips (after one, the next value most likely lies as far,
  /// and a narrow curve to it is drawn as its chord all the same).
  bool takes_dense() const { return has_point_ && segments_ > 0 && !sparse_ && !at_curve_end(); }
  /// Draws the line on from the pen through the values from `begin` as `line_to` draws
  /// the points that `projection` places them at, for as long as each next point is
  /// drawable and in the area (see `build_polyline_of`), and until a segment leaves the pen
  /// where `take_dense` may take over; returns how many it took and widens `seen` with
  /// their values. A pen with no point takes none.
  std::size_t take_sparse(const TimestampedValue* begin, const TimestampedValue* end,
                          const ValueProjection& projection, ValueSpan& seen);

private:
  // take_dense from strip j, with the strips ahead `kScanned` into scan_ or not.
  template <bool kScanned>
  std::size_t take_strips(const TimestampedValue* begin, const TimestampedValue* end, const ValueSteps& map, int j,
                          ValueSpan& seen);
  // The strips right of strip j that the values from `begin` reach, into scan_.
  void scan_ahead(const TimestampedValue* begin, const TimestampedValue* end, int j, const ValueSteps& steps);
  void settle(int j, const TimestampedValue& first, const TimestampedValue& last, const TimestampedValue& least,
              const TimestampedValue& most, const ValueSteps& steps);
  void trace_back(const DenseStretch& stretch, double from_x, double from_y, const ValueSteps& steps);
  // A dense segment from the pen, in strip k - 1, to (x, y) in strip k.
  void step_into(int k, double x, double y);
  // To (x, y), mask pixels: a dense segment when narrower than `dense_width`, else
  // stroked exactly.
  void to(double x, double y, double dense_width);
  // A segment of the line's own: dense when narrower than `dense_width_`.
  void to(double x, double y) { to(x, y, dense_width_); }
  // The segment of `to` from (ax, ay) to (x, y), `sparse` or not, when it starts a run or
  // turns from dense to sparse or back, with the join to the segment before; sets its
  // heading. Out of line: most segments follow one of their own kind.
  void start_or_turn(double ax, double ay, double x, double y, bool sparse);
  void end_run();
  // A smoothed line's curve (see `is_smoothed_curve`) through the dense envelope.
  void trace_across_strips(const Knots& knots, const FixedKnots& fixed);
  // Its stretches straight into the envelopes' strips, when the pen goes on from a dense
  // segment and all of them lie within the grid; returns false, having drawn nothing,
  // elsewhere.
  bool cross_within_grid(const Knots& k);
  // Its stretches as segments, the first one through `to` unless `direct`.
  void trace_stretches(const Knots& k, bool direct);
  // The most strips a curve narrower than kTracedWidth reaches beyond its first, with one to spare.
  static constexpr int kMostCrossings = static_cast<int>(kTracedWidth * StripGrid::kPerPixel) + 2;
  // Whether the pen stands where the last curve traced across the strips left it.
  bool at_curve_end() const {
    return segments_ > 0 && segments_ == curve_end_.segments && x_ == curve_end_.x && y_ == curve_end_.y;
  }

  double mask_x(double user_x) const { return grid_.snap(target_.mask_x(user_x)); }

  const RasterTarget& target_;
  const StripGrid& grid_;
  CenterlineEnvelope& dense_;
  CenterlineEnvelope* centre_;
  DenseScan& scan_;
  WorkerPool& pool_;
  SegmentStroker stroker_;
  double low_, high_;  // segments wholly left of low_ or right of high_ cannot show
  bool has_point_ = false;
  double x_ = 0, y_ = 0;  // the pen, mask pixels
  int segments_ = 0;      // in the current run
  bool sparse_ = false;   // the last segment went to the stroker
  Heading heading_;       // its heading, while it did
  double px_ = 0, py_ = 0;  // the last segment's start
  double sx_ = 0, sy_ = 0, s2x_ = 0, s2y_ = 0;  // the run's first segment
  bool first_sparse_ = false;
  // The last curve traced across the strips, which way it went (-1 up the mask, 0 level,
  // 1 down) and where it left the pen: the pen stays there while nothing else is drawn.
  struct CurveEnd {
    FixedKnots knots{};
    int direction = 0;
    double x = 0, y = 0;
    int segments = 0;
  };
  CurveEnd curve_end_;
  // The envelope draws no caps: under caps other than butt, curves keep their chords,
  // whose runs' ends the stroker caps.
  bool traces_curves_;
  // kDenseWidth, or kTracedFrom under round joins, which the envelope's turns would take
  // as bevels.
  double dense_width_;
};

inline void StripPen::to(double x, double y, double dense_width) {
  const double ax = x_, ay = y_;
  if (x == ax && y == ay) return;  // as in Cairo, a segment of no length joins nothing
  x_ = x;
  y_ = y;
  if (std::max(ax, x) < low_ || std::min(ax, x) > high_) {
    // Out of sight: the run goes on, but nothing it joins to here can show.
    segments_ = 0;
    return;
  }
  if (centre_) centre_->add_segment(ax, ay, x, y);
  const bool sparse = std::abs(x - ax) >= dense_width;
  if (sparse && sparse_ && segments_ > 0) {
    // The rectangles of both segments are drawn here: the join adds only its outer edges.
    heading_ = stroker_.segment_after(heading_, ax, ay, x, y);
  } else if (!sparse && !sparse_ && segments_ > 0) {
    dense_.add_segment(ax, ay, x, y);
    // A line's own turns between segments of at least kTracedFrom: their joins reach past
    // the chords (curves' chords and round joins take no tops).
    if (std::max(std::abs(x - ax), std::abs(ax - px_)) >= kTracedFrom && dense_width == kDenseWidth) {
      dense_.add_turn(px_, py_, ax, ay, x, y);
    }
    heading_ = {};
  } else {
    start_or_turn(ax, ay, x, y, sparse);
  }
  ++segments_;
  sparse_ = sparse;
  px_ = ax;
  py_ = ay;
}

}  // namespace Ondrel::detail
