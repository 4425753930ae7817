#pragma once

#include <cairo.h>

#include <cstdint>

#include <ondrel/core/worker_pool.hpp>
#include <ondrel/projection/time_scale.hpp>
#include <ondrel/raster/centerline_envelope.hpp>
#include <ondrel/raster/coverage_mask.hpp>
#include <ondrel/raster/envelope_stroke.hpp>
#include <ondrel/raster/raster_target.hpp>
#include <ondrel/raster/strip_grid.hpp>
#include <ondrel/raster/strip_pen.hpp>
#include <ondrel/raster/strip_spans.hpp>

namespace Ondrel::detail {

/// What a renderer keeps to paint its serie through coverage masks: the masks and the
/// per-strip scratch, reused from frame to frame while the size stays the same.
///
/// A line is painted in three steps: `start_line` gives the pen that the renderer's
/// path builder draws with, `stroke` turns what it drew into the line's mask, and
/// `line_mask()` / `fill_mask()` paint it.
class SerieRaster {
public:
  /// Scans long dense stretches of values, and paints large masks, on the parts of `pool`.
  explicit SerieRaster(WorkerPool& pool = WorkerPool::shared()) : pool_(&pool), line_(pool), fill_(pool) {}

  /// True when `cr`'s line width can be stroked through a mask at `target`'s scale.
  static bool strokes(cairo_t* cr, const RasterTarget& target);

  /// Empties the strips and masks for a frame at `target`, the strips anchored to the
  /// times of `mapping`, and returns the pen to draw the line with, in `cr`'s line style.
  /// With `with_fill` the pen also records the centre line for `fill_under`.
  StripPen start_line(cairo_t* cr, const RasterTarget& target, const TimeScale& mapping, bool with_fill);
  /// Makes the line's mask from what the pen drew.
  void stroke();
  /// Paints what the pen drew in `cr`'s source, as `stroke` and then painting
  /// `line_mask()` would (in the column colours `colors`, when given, as
  /// `CoverageMask::paint_in_columns`); where it blends straight into the image it
  /// leaves the line's mask empty.
  void paint_stroke(cairo_t* cr, const uint32_t* colors = nullptr);
  /// Makes the fill mask: the area between the centre line and `baseline` (user y).
  void fill_under(double baseline);
  /// Paints the area between the centre line and `baseline` (user y) in `cr`'s source,
  /// as `fill_under` and then painting `fill_mask()` would (in the column colours
  /// `colors`, when given, as `CoverageMask::paint_in_columns`); where it blends
  /// straight into the image it leaves the fill mask empty.
  void paint_fill_under(cairo_t* cr, double baseline, const uint32_t* colors = nullptr);
  /// Paints what the pen drew in `line` and the area between the centre line and
  /// `baseline` (user y) in `fill` in one pass over the pixels, as `paint_stroke` and
  /// `paint_fill_under` in those colours would in that order (the fill over the line,
  /// with `fill_over_line`) or the other. Only where they blend straight into the image
  /// (the pen started `with_fill`): false, painting nothing, else.
  bool paint_line_and_fill(cairo_t* cr, double baseline, CoverageMask::LayerColor line, CoverageMask::LayerColor fill,
                           bool fill_over_line);

  /// Empties the fill mask for bars standing on `baseline` (user y) at `target`,
  /// anchored to `mapping`.
  void start_bars(const RasterTarget& target, const TimeScale& mapping, double baseline);
  /// Adds the bar from user x `left` to `right` (either order) reaching from the
  /// baseline to `top`.
  void add_bar(double left, double right, double top);
  /// Makes the fill mask from the bars added.
  void finish_bars();

  const CoverageMask& line_mask() const { return line_; }
  const CoverageMask& fill_mask() const { return fill_; }

private:
  struct BarStrip {
    float left, right;  // the x range the strip's bars reach
    float cover_up, shortest_up, tallest_up;        // bars above the baseline: their width and tops
    float cover_down, shortest_down, deepest_down;  // bars below it
  };
  void anchor(const RasterTarget& target, const TimeScale& mapping, int margin);
  /// Widens the strips by the stroke of what the pen drew densely.
  void stroke_dense();
  /// The spans of the fill down to `baseline` (user y), as CoverageMask::fill_area reads them.
  auto fill_spans(double baseline) const;

  RasterTarget target_;
  StripGrid grid_;
  StrokeStyle style_;
  CenterlineEnvelope dense_;
  EnvelopeStroke envelope_stroke_;
  CenterlineEnvelope centre_;
  StripSpans spans_;
  WorkerPool* pool_;
  std::vector<BarStrip> bars_;
  float bar_baseline_ = 0;  // mask y
  CoverageMask line_;
  CoverageMask fill_;
};

}  // namespace Ondrel::detail
