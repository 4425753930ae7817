#pragma once

#include <cairomm/context.h>
#include <glibmm/property.h>
#include <glibmm/ustring.h>
#include <gtkmm/drawingarea.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <ondrel/chart/accessible_summary.hpp>
#include <ondrel/chart/background.hpp>
#include <ondrel/chart/legend.hpp>
#include <ondrel/chart/part_failures.hpp>
#include <ondrel/chart/readout.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/static/static_grid.hpp>
#include <ondrel/static/static_serie.hpp>
#include <ondrel/static/static_series.hpp>

namespace Ondrel::Static {

/// The category chart widget: each registered serie places its named values above the
/// categories of the same name, set with `set_categories`.
///
/// Each frame paints the background, the category grid, the legend (an empty row: no
/// serie is listed in it), then every serie clipped to the drawing area. There is no
/// timer: a frame is drawn only when GTK asks for one or the application queues a
/// redraw. While the pointer rests over the drawing area a readout shows the category
/// under it and each serie's value there. Assistive technologies see a chart named after
/// its series (unless the application names it) and described by each serie's value per
/// category. Lifetime: the registry does not keep the chart alive; destroying the chart
/// detaches it.
class StaticChart : public Gtk::DrawingArea {
public:
  /// A chart on `config`; a null `config` is reported and replaced by a default one.
  explicit StaticChart(const std::shared_ptr<Config>& config);
  ~StaticChart() override;

  /// Shares `categories` (names from left to right) with `config->categories`; later
  /// changes to the list show at the next frame. Null is refused.
  void set_categories(const std::shared_ptr<std::vector<Glib::ustring>>& categories);
  /// The list last given to `set_categories`; an empty list of the chart's own before that.
  std::shared_ptr<std::vector<Glib::ustring>> get_categories() const { return categories_; }
  /// Registers `serie` with this chart's registry.
  void add_serie(const Glib::RefPtr<StaticSerie>& serie);

  /// Paints the whole frame on `ctx`, any Cairo context; returns true. Nothing is thrown:
  /// a failure is logged as a warning. The clip it sets for the series is undone before
  /// it returns.
  bool render(const Cairo::RefPtr<Cairo::Context>& ctx);
  /// As `render`, drawn as if the widget were `width` x `height` logical pixels, whatever
  /// its own size (which the config has again afterwards). A negative size is refused.
  bool render(const Cairo::RefPtr<Cairo::Context>& ctx, int width, int height);
  /// As `render`, filling the extents of `ctx`'s clip: the whole target unless the caller
  /// clipped it. A target without bounds (an unbounded recording surface) is refused with a critical.
  bool render_to_target(const Cairo::RefPtr<Cairo::Context>& ctx);
  /// Writes the chart drawn at `width` x `height` logical pixels to `filename` as PNG, SVG
  /// or PDF by its extension, with the rules and errors of `Chart::export_to`.
  void export_to(const std::string& filename, int width, int height, double device_scale = 1.0);

  /// The grid drawn behind the series.
  Glib::RefPtr<StaticGrid> get_grid() const { return grid_.get_value(); }
  /// Null allowed: no grid is drawn. Notifies "grid" only for another object.
  void set_grid(const Glib::RefPtr<StaticGrid>& grid);
  /// The background painted first.
  Glib::RefPtr<Background> get_background() const { return background_.get_value(); }
  /// Null allowed: no background is drawn. Notifies "background" only for another object.
  void set_background(const Glib::RefPtr<Background>& background);
  /// The legend row below the drawing area.
  Glib::RefPtr<Legend> get_legend() const { return legend_.get_value(); }
  /// Null allowed: no legend row, and no room reserved for one. Notifies "legend" only for another object.
  void set_legend(const Glib::RefPtr<Legend>& legend);

  /// Whether the hover readout is shown.
  bool get_hover_readout() const { return hover_readout_.get_value(); }
  /// True (the default): while the pointer is over the drawing area the widget marks the
  /// nearest category and shows each visible serie's value there. Notifies "hover-readout"
  /// only on change.
  void set_hover_readout(bool shown);
  /// What the hover readout shows now; none while it is off, the pointer is not over the
  /// drawing area or there are no categories.
  std::optional<Readout> get_readout() const;

  /// The properties "hover-readout", "grid", "background" and "legend", to read, set or watch.
  ///@{
  Glib::PropertyProxy<bool> property_hover_readout() { return hover_readout_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<StaticGrid>> property_grid() { return grid_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Background>> property_background() { return background_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Legend>> property_legend() { return legend_.get_proxy(); }
  ///@}

  /// The layout this chart draws with, shared with the application.
  std::shared_ptr<Config> config;
  /// The registry of this chart's series, fixed for the chart's life.
  const Glib::RefPtr<StaticSeries> series;

protected:
  /// Paints the frame through `render`, then the hover readout.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& ctx) override;
  /// Stores the new size in `config`.
  void on_size_allocate(Gtk::Allocation& allocation) override;
  /// Follows the pointer for the hover readout.
  bool on_motion_notify_event(GdkEventMotion* event) override;
  /// Drops the hover readout.
  bool on_leave_notify_event(GdkEventCrossing* event) override;

private:
  Glib::Property<Glib::RefPtr<StaticGrid>> grid_;
  Glib::Property<Glib::RefPtr<Background>> background_;
  Glib::Property<Glib::RefPtr<Legend>> legend_;
  Glib::Property<bool> hover_readout_;
  detail::PartFailures failures_;
  std::shared_ptr<std::vector<Glib::ustring>> categories_ = std::make_shared<std::vector<Glib::ustring>>();
  std::optional<Ondrel::detail::PointerPosition> pointer_;  // while over the widget
  Ondrel::detail::AccessibleSummary accessible_summary_;
};

}  // namespace Ondrel::Static
