#pragma once

#include <cairomm/context.h>
#include <glibmm/refptr.h>
#include <glibmm/ustring.h>

#include <memory>
#include <vector>

#include <ondrel/core/drawable.hpp>
#include <ondrel/layout/padding.hpp>
#include <ondrel/layout/time_view.hpp>
#include <ondrel/layout/x_axis.hpp>
#include <ondrel/layout/y_axis.hpp>
#include <ondrel/style/text_runs.hpp>

namespace Ondrel {

/// The layout every drawing step of a chart shares: widget size, padding, both axes and
/// the category names of a category chart.
class Config {
public:
  /// A layout of size 0 x 0 with the default padding and axes; a chart sets the size on each allocation.
  static std::shared_ptr<Config> create() { return std::shared_ptr<Config>(new Config()); }

  /// Not copyable: a chart and its parts share one layout.
  ///@{
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;
  ///@}

  /// The widget's size in pixels, which the drawing area is laid out in.
  ///@{
  int get_width() const { return width_; }
  void set_width(int width) { width_ = width; }
  int get_height() const { return height_; }
  void set_height(int height) { height_ = height; }
  ///@}

  /// Measures the widest value label and the clock label, recomputes the sides named by
  /// `padding.smart` (room for `legend`'s last box below the axis when BOTTOM is set) and
  /// rescales the value axis. Leaves the last measured label font on `ctx`.
  void configure(const Cairo::RefPtr<Cairo::Context>& ctx, const Glib::RefPtr<Drawable>& legend);

  /// The drawing area for the current size and padding: a widget smaller than its padding
  /// gives a negative width or height; sums beyond the 32-bit range saturate at its ends.
  Boundaries boundaries() const;
  /// The y of the value 0 for the current draw: every renderer draws from it (bars, area
  /// fills, reference lines) and projects values against it.
  double baseline_y() const;

  /// The time the drawing area shows: `view.end`, or the present millisecond read from
  /// the clock now; at the drawing area's width over `view.span`, or at the time axis'
  /// ratio while no span is set (or the drawing area has no width).
  TimeWindow time_window() const;

  /// Room around the drawing area, per side; the sides named by `padding.smart` are recomputed by `configure`.
  Padding padding;
  /// The value axis and the time axis.
  ///@{
  std::shared_ptr<YAxis> y_axis = YAxis::create("");
  std::shared_ptr<XAxis> x_axis = XAxis::create();
  ///@}
  /// What the time axis shows; a chart sets it at the start of each frame.
  TimeView view;
  /// Names of the categories, shared with the category chart that set them; null until then.
  std::shared_ptr<std::vector<Glib::ustring>> categories;

private:
  Config() = default;

  void configure_y_max_labels_extents(const Cairo::RefPtr<Cairo::Context>& ctx);
  void configure_x_max_labels_extents(const Cairo::RefPtr<Cairo::Context>& ctx);

  int width_ = 0;
  int height_ = 0;
  // The widest labels' glyphs, from frame to frame.
  detail::TextRuns y_label_runs_;
  detail::TextRuns x_label_runs_;
};

}  // namespace Ondrel
