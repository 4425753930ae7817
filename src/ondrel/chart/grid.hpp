#pragma once

#include <glibmm/refptr.h>

#include <ondrel/chart/grid_base.hpp>

namespace Ondrel {

/// The frame of the real-time chart: axis lines, value lines with labels, and vertical
/// lines that stand still while the data scrolls, labelled with the local clock time.
///
/// The rightmost vertical line sits on the right edge and carries the second of the
/// config's time window (the current second while the chart follows the clock); every
/// `x_axis.tick_length` pixels further left the label is `x_axis.tick_interval` seconds
/// (truncated to whole seconds) earlier, or as much time as `tick_length` pixels span in
/// a view with its own span. Guards against absurd time axes:
/// - a `tick_length` below 1 pixel, or NaN, draws no vertical lines or clock labels, since
///   the lines would smear together and could never reach the left edge;
/// - a `tick_interval` is truncated with saturation (NaN gives 0, magnitudes of 2^31
///   seconds and more give about 68 years);
/// - a line whose time lies outside the calendar that GDateTime can show keeps its line
///   but gets no label.
class Grid : public detail::GridBase {
public:
  /// A visible grid drawn in the config's axis and line styles.
  static Glib::RefPtr<Grid> create() { return Glib::RefPtr<Grid>(new Grid()); }

  /// Vertical lines from the right edge leftwards with their clock labels; the time window is read once.
  void render_vgrid(const Cairo::RefPtr<Cairo::Context>& ctx, const std::shared_ptr<Config>& config) const override;

protected:
  /// Use `create`.
  Grid() : Glib::ObjectBase("OndrelGrid") {}
};

}  // namespace Ondrel
