#pragma once

#include <glibmm/refptr.h>

#include <ondrel/chart/grid_base.hpp>
#include <ondrel/style/clock_texts.hpp>
#include <ondrel/style/glyph_batch.hpp>
#include <ondrel/style/text_runs.hpp>

namespace Ondrel {

/// The frame of the real-time chart: axis lines, value lines with labels, and vertical
/// lines on round times, labelled with the local clock time, that scroll with the data.
///
/// The lines sit on the multiples (since the epoch) of `x_axis.tick_interval` seconds,
/// placed by the config's time window (its right-edge time and pixels per second), so a
/// paused or zoomed view moves them with the data. They are `x_axis.tick_length` pixels
/// apart at the time axis' own scale; when that leaves less than
/// `TimeTicks::kMinLineSpacing` pixels, or a view with its own span zooms, the step grows
/// or shrinks to 1, 2 or 5 times a power of ten of the interval (`TimeTicks`). Labels go
/// on every line, or on every 2nd, 5th, 10th, ... line when they would collide: never
/// moved off their lines, and never two within a clock label's width (plus a quarter).
/// Per frame the grid draws only the lines and labels that fall inside the drawing area and
/// the clip; lines too close to keep their pixels apart are stroked in one path. Labels show the second a line's time
/// falls in; a time outside the calendar GDateTime can show keeps its line but gets no
/// label. A window whose scale, or an interval, is not positive and finite gets no lines.
class Grid : public detail::GridBase {
public:
  /// A visible grid drawn in the config's axis and line styles.
  static Glib::RefPtr<Grid> create() { return Glib::RefPtr<Grid>(new Grid()); }

  /// The vertical lines and their clock labels for the config's time window, read once.
  void render_vgrid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const override;

protected:
  /// Use `create`.
  Grid() : Glib::ObjectBase("OndrelGrid") {}

private:
  // The clock labels' texts and glyphs, from frame to frame.
  mutable detail::ClockTexts clock_texts_;
  mutable detail::TextRuns clock_runs_;
  mutable detail::GlyphBatch clock_glyphs_;
};

}  // namespace Ondrel
