#pragma once

#include <cairomm/context.h>
#include <glibmm/property.h>
#include <gtkmm/drawingarea.h>
#include <sigc++/connection.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <ondrel/chart/background.hpp>
#include <ondrel/chart/grid.hpp>
#include <ondrel/chart/legend.hpp>
#include <ondrel/chart/part_failures.hpp>
#include <ondrel/chart/serie.hpp>
#include <ondrel/chart/series.hpp>
#include <ondrel/layout/config.hpp>

namespace Ondrel {

/// The real-time chart widget: series registered with it scroll in from the right as
/// their values arrive, redrawn by a refresh timer (every 100 ms unless changed).
///
/// Each frame paints the background, the grid, the legend, then every serie clipped to
/// the drawing area. Lifetime: the timer and the registry do not keep the chart alive;
/// destroying the chart stops its timer and detaches its registry, so nothing calls into
/// a destroyed chart.
class Chart : public Gtk::DrawingArea {
public:
  /// A chart on `config`; a null `config` is reported and replaced by a default one.
  explicit Chart(const std::shared_ptr<Config>& config);
  ~Chart() override;

  /// Registers `serie` with this chart's registry.
  void add_serie(const Glib::RefPtr<Serie>& serie);
  /// Stamps and stores `value` in `serie`, which need not be registered here.
  void add_value(const Glib::RefPtr<Serie>& serie, double value);
  /// As `add_value` for the serie registered at `serie_index`; throws ChartError SERIE_NOT_FOUND.
  void add_value_by_index(int serie_index, double value);
  /// Appends `collection` (oldest first) to `serie`'s buffer, stamped `timespan_between_value`
  /// milliseconds apart so that the last value is stamped now, and widens the value axis.
  /// Emits no "value-added". Stamps saturate at the ends of the 64-bit range.
  void add_unaware_timestamp_collection(const Glib::RefPtr<Serie>& serie, const std::vector<double>& collection,
                                        int32_t timespan_between_value);
  /// As above for the serie registered at `serie_index`; throws ChartError SERIE_NOT_FOUND.
  void add_unaware_timestamp_collection_by_index(int serie_index, const std::vector<double>& collection,
                                                 int32_t timespan_between_value);

  /// Saves what the widget's window shows as a PNG file. Throws ChartError EXPORT_ERROR
  /// before realization; the PNG writer's Glib::Error passes through unchanged. A window
  /// that is not viewable has no pixels to read: nothing is written then.
  void to_png(const std::string& filename);

  /// Replaces the refresh timer by one firing every `ms` milliseconds. 0 redraws on every
  /// frame of the widget's frame clock while it is shown (a zero-delay timeout would
  /// starve GTK's own redraw). A negative `ms` is refused with a critical and the current
  /// timer keeps running.
  void refresh_every(int ms);

  /// Paints the whole frame on `ctx`, any Cairo context; returns true. Nothing is thrown:
  /// a failure is logged as a warning. The clip and styles the series set are undone
  /// before it returns, so a context can be drawn on again frame after frame.
  bool render(const Cairo::RefPtr<Cairo::Context>& ctx);

  Glib::RefPtr<Grid> get_grid() const { return grid_.get_value(); }
  /// Null allowed: no grid is drawn. Notifies "grid" only for another object.
  void set_grid(const Glib::RefPtr<Grid>& grid);
  Glib::RefPtr<Background> get_background() const { return background_.get_value(); }
  /// Null allowed: no background is drawn. Notifies "background" only for another object.
  void set_background(const Glib::RefPtr<Background>& background);
  Glib::RefPtr<Legend> get_legend() const { return legend_.get_value(); }
  /// Null allowed: no legend, and no room reserved for one. The new legend lists only the
  /// series registered after it was set. Notifies "legend" only for another object.
  void set_legend(const Glib::RefPtr<Legend>& legend);

  Glib::PropertyProxy<Glib::RefPtr<Grid>> property_grid() { return grid_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Background>> property_background() { return background_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Legend>> property_legend() { return legend_.get_proxy(); }

  std::shared_ptr<Config> config;
  /// The registry of this chart's series, fixed for the chart's life.
  const Glib::RefPtr<Series> series;

protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& ctx) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

private:
  bool on_refresh();
  bool on_frame(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void stop_refresh();

  Glib::Property<Glib::RefPtr<Grid>> grid_;
  Glib::Property<Glib::RefPtr<Background>> background_;
  Glib::Property<Glib::RefPtr<Legend>> legend_;
  detail::PartFailures failures_;
  sigc::connection refresh_timer_;
  guint frame_callback_ = 0;
};

}  // namespace Ondrel
