#pragma once

#include <cairomm/context.h>
#include <glibmm/property.h>
#include <gtkmm/drawingarea.h>
#include <sigc++/connection.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <ondrel/chart/accessible_summary.hpp>
#include <ondrel/chart/background.hpp>
#include <ondrel/chart/grid.hpp>
#include <ondrel/chart/legend.hpp>
#include <ondrel/chart/part_failures.hpp>
#include <ondrel/chart/live_marker.hpp>
#include <ondrel/chart/readout.hpp>
#include <ondrel/chart/serie.hpp>
#include <ondrel/chart/series.hpp>
#include <ondrel/chart/theme_colors.hpp>
#include <ondrel/layout/config.hpp>

namespace Ondrel {

/// The real-time chart widget: series registered with it scroll in from the right as
/// their values arrive, redrawn by a refresh timer (every 100 ms unless changed).
///
/// Each frame paints the background, the grid, the legend, then every serie clipped to
/// the drawing area. What the time axis shows is the chart's view: by default it follows
/// the clock at the time axis' scale; "follows-live", "span-end" and "span-length" pause
/// it, scroll it and zoom it. The pointer does the same: dragging with the primary button
/// scrolls through the stored history (and pauses), the wheel zooms the span (around the
/// pointer while paused, around the right edge while following live), and a double click,
/// the End key or the "Live" marker a paused chart shows return to following live. While
/// the pointer rests over the drawing area a readout shows the values under it.
///
/// The chart takes the keyboard focus (on a click, or by Tab): the arrows scroll the view
/// by a tenth of its span, + and - zoom it, space pauses and resumes, End follows live,
/// and the digits 1 to 9 show or hide the first nine series.
///
/// Assistive technologies see a chart (ATK's role) named after its series, unless the
/// application names it (`get_accessible()->set_name()`), described by what is in view:
/// per serie the latest value with the lowest and highest, at most once a second. Lifetime: the timer and the registry do not keep the chart alive;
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

  /// Saves the chart as the widget shows it, as a PNG file: the frame is drawn afresh into
  /// an image of the widget's size at its scale factor with the screen's text options, so
  /// a window over the chart or one off screen changes nothing. Throws ChartError
  /// EXPORT_ERROR before realization; the PNG writer's Glib::FileError passes through. The
  /// file is written whole or not at all.
  void to_png(const std::string& filename);

  /// Writes the chart drawn at `width` x `height` logical pixels to `filename`, as PNG, SVG
  /// or PDF by its extension in any case; the chart need not ever be shown. A PNG has
  /// `device_scale` pixels per logical pixel (2 for a HiDPI picture); SVG and PDF are
  /// vector pages (paths as paths, text as text in PDF, as glyph outlines in SVG) and
  /// ignore it. Throws ChartError EXPORT_ERROR naming an
  /// unknown or missing extension, a size that is not positive or passes 32767 pixels, a
  /// device scale that is not positive and finite; the writer's Glib::FileError passes
  /// through. The file is written whole (through a temporary file in its folder, renamed
  /// over it) or not at all.
  void export_to(const std::string& filename, int width, int height, double device_scale = 1.0);

  /// Replaces the refresh timer by one firing every `ms` milliseconds. 0 redraws on every
  /// frame of the widget's frame clock while it is shown (a zero-delay timeout would
  /// starve GTK's own redraw). A negative `ms` is refused with a critical and the current
  /// timer keeps running.
  void refresh_every(int ms);

  /// Paints the whole frame on `ctx`, any Cairo context; returns true. Nothing is thrown:
  /// a failure is logged as a warning. The clip and styles the series set are undone
  /// before it returns, so a context can be drawn on again frame after frame.
  bool render(const Cairo::RefPtr<Cairo::Context>& ctx);
  /// As `render`, drawn as if the widget were `width` x `height` logical pixels, whatever
  /// its own size (which the config has again afterwards). A negative size is refused.
  bool render(const Cairo::RefPtr<Cairo::Context>& ctx, int width, int height);
  /// As `render`, filling the extents of `ctx`'s clip: the whole target unless the caller
  /// clipped it (an image surface's size in logical pixels, an SVG or PDF page). A target
  /// without bounds (an unbounded recording surface) is refused with a critical.
  bool render_to_target(const Cairo::RefPtr<Cairo::Context>& ctx);

  /// The grid drawn behind the series.
  Glib::RefPtr<Grid> get_grid() const { return grid_.get_value(); }
  /// Null allowed: no grid is drawn. Notifies "grid" only for another object.
  void set_grid(const Glib::RefPtr<Grid>& grid);
  /// The background painted first.
  Glib::RefPtr<Background> get_background() const { return background_.get_value(); }
  /// Null allowed: no background is drawn. Notifies "background" only for another object.
  void set_background(const Glib::RefPtr<Background>& background);
  /// The legend below the drawing area.
  Glib::RefPtr<Legend> get_legend() const { return legend_.get_value(); }
  /// Null allowed: no legend, and no room reserved for one. The new legend lists only the
  /// series registered after it was set. Notifies "legend" only for another object.
  void set_legend(const Glib::RefPtr<Legend>& legend);

  /// Whether the right edge shows the present moment.
  bool get_follows_live() const { return follows_live_.get_value(); }
  /// True (the default): the right edge shows the present moment. False freezes the right
  /// edge where the last frame had it (values keep being stored). Notifies "follows-live"
  /// only on change, after "span-end".
  void set_follows_live(bool follows);
  /// The moment at the right edge while the chart does not follow live.
  double get_span_end() const { return span_end_.get_value(); }
  /// The moment at the right edge while the chart does not follow live, in milliseconds
  /// since the epoch. Setting it stops following live; a value that is not finite is
  /// refused with a critical. Notifies "span-end" only on change.
  void set_span_end(double end);
  /// The seconds across the drawing area; 0 for the time axis' own scale.
  double get_span_length() const { return span_length_.get_value(); }
  /// Seconds across the drawing area; 0 (the default) keeps the time axis' own scale. A
  /// negative or non-finite length is refused with a critical. Notifies "span-length" only on change.
  void set_span_length(double seconds);
  /// The time the last frame showed: its right edge and scale (before the first frame, the
  /// present moment at the current layout).
  TimeWindow get_time_window() const { return config ? config->time_window() : TimeWindow(); }

  /// Whether the hover readout is shown.
  bool get_hover_readout() const { return hover_readout_.get_value(); }
  /// True (the default): while the pointer is over the drawing area the widget shows a
  /// crosshair and a box with the time and each visible serie's value there. Notifies
  /// "hover-readout" only on change.
  void set_hover_readout(bool shown);
  /// What the hover readout shows now; none while it is off or the pointer is not over
  /// the drawing area.
  std::optional<Readout> get_readout() const;

  /// Emitted when the user shows or hides a serie (a click on its legend entry, or its
  /// digit key), after its `visible` changed.
  sigc::signal<void(const Glib::RefPtr<Serie>&)>& signal_serie_toggled() { return serie_toggled_; }

  /// The properties "hover-readout", "follows-live", "span-end", "span-length", "grid",
  /// "background" and "legend", to read, set or watch.
  ///@{
  Glib::PropertyProxy<bool> property_hover_readout() { return hover_readout_.get_proxy(); }
  Glib::PropertyProxy<bool> property_follows_live() { return follows_live_.get_proxy(); }
  Glib::PropertyProxy<double> property_span_end() { return span_end_.get_proxy(); }
  Glib::PropertyProxy<double> property_span_length() { return span_length_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Grid>> property_grid() { return grid_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Background>> property_background() { return background_.get_proxy(); }
  Glib::PropertyProxy<Glib::RefPtr<Legend>> property_legend() { return legend_.get_proxy(); }
  ///@}

  /// Whether every serie is painted through Cairo paths on every surface.
  bool get_exact_paths() const { return exact_paths_.get_value(); }
  /// True: every serie is stroked and filled through Cairo paths on every surface, as a
  /// vector surface always is. False (the default): on image surfaces and X windows the
  /// series are painted through coverage masks, whose cost follows the pixels rather than
  /// the values. Notifies "exact-paths" only on change.
  void set_exact_paths(bool exact);
  /// The property "exact-paths", to read, set or watch.
  ///@{
  Glib::PropertyProxy<bool> property_exact_paths() { return exact_paths_.get_proxy(); }
  Glib::PropertyProxy_ReadOnly<bool> property_exact_paths() const { return exact_paths_.get_proxy(); }
  ///@}

  /// Whether the chart's colours follow the GTK theme.
  bool get_follows_theme() const { return follows_theme_.get_value(); }
  /// True: the background, the grid, the axis lines, the labels and the legend's names take
  /// their colours from the widget's GTK theme (its view background and its foreground,
  /// text kept at 4.5:1 or more against the background) and follow it when it changes.
  /// False (the default): the colours set on the parts; turning it off puts back those they
  /// had when it was turned on. Parts set while it is on keep their own colours until the
  /// theme changes. Notifies "follows-theme" only on change.
  void set_follows_theme(bool follows);
  /// The property "follows-theme", to read, set or watch.
  Glib::PropertyProxy<bool> property_follows_theme() { return follows_theme_.get_proxy(); }

  /// The layout this chart draws with, shared with the application.
  std::shared_ptr<Config> config;
  /// The registry of this chart's series, fixed for the chart's life.
  const Glib::RefPtr<Series> series;

protected:
  /// GTK's handlers: the frame through `render`, the size into `config`, and the pointer, wheel and keys that move the view or the readout, and the theme.
  ///@{
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& ctx) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_scroll_event(GdkEventScroll* event) override;
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;
  void on_style_updated() override;
  ///@}

private:
  bool on_refresh();
  bool on_frame(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void stop_refresh();
  void on_follows_theme_changed();
  detail::ThemedParts themed_parts();
  /// Hands the view to the config: `live_end` is the right edge while following live.
  void show_view(double live_end);
  void on_view_changed();
  /// The chart's own keys, without modifiers; false for a key it leaves alone.
  bool on_key(guint keyval);
  /// Shows or hides the serie registered at `index` and emits "serie-toggled"; false when there is none.
  bool toggle_serie(std::size_t index);
  /// Shows or hides `serie` and emits "serie-toggled".
  void toggle(const Glib::RefPtr<Serie>& serie);
  /// Moves the view's right edge by `spans` times the span shown (pausing it).
  void scroll_view_by(double spans);
  /// Pauses the view with its right edge at `end`, kept within the stored history.
  void scroll_view_to(double end);
  /// Zooms the view's span by `factor`; a paused view keeps the moment at `x` where it is.
  void zoom_view(double factor, double x);
  /// The span the last frame showed, in seconds.
  double shown_span() const;

  Glib::Property<Glib::RefPtr<Grid>> grid_;
  Glib::Property<Glib::RefPtr<Background>> background_;
  Glib::Property<Glib::RefPtr<Legend>> legend_;
  Glib::Property<bool> hover_readout_;
  Glib::Property<bool> follows_live_;
  Glib::Property<double> span_end_;
  Glib::Property<double> span_length_;
  Glib::Property<bool> exact_paths_;
  Glib::Property<bool> follows_theme_;
  detail::ThemeFollower theme_;
  // A press of the primary button, until its release: the view it started from.
  struct Drag {
    double from_x;
    double from_end;
    double pixels_per_second;
    bool moved;
  };
  std::optional<Drag> drag_;
  std::optional<detail::PointerPosition> pointer_;  // while over the widget
  detail::LiveMarker live_marker_;
  detail::AccessibleSummary accessible_summary_;
  sigc::signal<void(const Glib::RefPtr<Serie>&)> serie_toggled_;
  detail::PartFailures failures_;
  sigc::connection refresh_timer_;
  guint frame_callback_ = 0;
};

}  // namespace Ondrel
