/*
 * Turns series, a shared layout config and user input into a scrolling chart widget. A timer or
 * the frame clock queues redraws; on_draw calls render, which writes the view's end and span into
 * the config, fits the value axis to it and then paints. Handlers that scroll, zoom or pause go
 * through set_follows_live, set_span_end and set_span_length, which store properties and call
 * on_view_changed to update the config and queue a redraw. Times are milliseconds since the epoch,
 * spans are seconds, hence the factors of 1000.
 */
#include <ondrel/chart/chart.hpp>

#include <glibmm/main.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <ondrel/chart/axis_view.hpp>
#include <ondrel/chart/chart_error.hpp>
#include <ondrel/chart/chart_export.hpp>
#include <ondrel/chart/chart_frame.hpp>
#include <ondrel/chart/horizontal_legend.hpp>
#include <ondrel/chart/readout_box.hpp>
#include <ondrel/chart/time_navigation.hpp>
#include <ondrel/chart/time_readout.hpp>
#include <ondrel/chart/view_description.hpp>
#include <ondrel/raster/exact_paths.hpp>

namespace Ondrel {

namespace {

constexpr int kDefaultRefreshMs = 100;
constexpr double kDragThreshold = 3;  // pixels
constexpr double kZoomStep = 1.25;    // span factor per wheel notch or key
constexpr double kKeyScroll = 0.1;    // spans per arrow key

std::shared_ptr<Config> required_config(const std::shared_ptr<Config>& config) {
  g_return_val_if_fail(config, Config::create());
  return config;
}

// The sign of b tells which way the sum left the range: adding 1 to the maximum stays at the
// maximum, adding -1 to the minimum stays at the minimum.
int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// Subtracting a negative number can overflow upwards: 0 minus the minimum would be one above the
// maximum, so the maximum is returned.
int64_t saturating_sub(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// Factors of equal sign overflow upwards, as the minimum times -1 does; a zero factor does not
// overflow, so its sign does not matter.
int64_t saturating_mul(int64_t a, int64_t b) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The serie whose entry of `legend` (as last laid out) holds (x, y), if any.
Glib::RefPtr<Serie> legend_serie_at(const Legend& legend, double x, double y) {
  if (!legend.get_visible()) return {};
  const std::vector<BoundingBox>& entries = legend.get_entry_boxes();
  // Box i belongs to serie i; the second bound keeps the index valid when the two lists differ in
  // length.
  for (std::size_t i = 0; i < entries.size() && i < legend.series.size(); ++i) {
    const BoundingBox& entry = entries[i];
    // The right and bottom edges are excluded, so a point on the border of two touching entries
    // belongs to one of them.
    if (x >= entry.x && x < entry.x + entry.width && y >= entry.y && y < entry.y + entry.height) return legend.series[i];
  }
  return {};
}

double now_ms() { return static_cast<double>(g_get_real_time() / 1000); }

// Caps the size before the cast, since an unsigned size can exceed the signed range.
int64_t count_of(std::size_t size) {
  return static_cast<int64_t>(std::min<std::size_t>(size, std::numeric_limits<int64_t>::max()));
}

}  // namespace

Chart::Chart(const std::shared_ptr<Config>& config)
    : Glib::ObjectBase("OndrelChart"),
      config(required_config(config)),
      series(Series::create(this)),
      grid_(*this, "grid", Grid::create()),
      background_(*this, "background", Background::create()),
      legend_(*this, "legend", HorizontalLegend::create()),
      hover_readout_(*this, "hover-readout", true),
      follows_live_(*this, "follows-live", true),
      span_end_(*this, "span-end", 0.0),
      span_length_(*this, "span-length", 0.0),
      exact_paths_(*this, "exact-paths", false),
      follows_theme_(*this, "follows-theme", false),
      accessible_summary_(
          *this, [this] { return detail::names_of(*series.operator->()); },
          [this] {
            // The constructor's parameter has the same name, so this-> picks the member. It is
            // public and read when the text is asked for, by which time the application may have
            // replaced or cleared it.
            return this->config ? detail::describe_view(*series.operator->(), *this->config, get_follows_live())
                                : Glib::ustring();
          }) {
  // Without this the widget could not take the focus, and the key handler would get no events.
  set_can_focus(true);
  // Listening to the property instead of acting in set_follows_theme makes a write through
  // property_follows_theme take effect too.
  property_follows_theme().signal_changed().connect(sigc::mem_fun(*this, &Chart::on_follows_theme_changed));
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK | Gdk::SCROLL_MASK |
             Gdk::SMOOTH_SCROLL_MASK | Gdk::KEY_PRESS_MASK | Gdk::LEAVE_NOTIFY_MASK);
  refresh_every(kDefaultRefreshMs);
}

Chart::~Chart() {
  stop_refresh();
  // The registry is reference counted and can outlive the chart it was created with, so the tie is
  // cut here.
  series->detach();
}

void Chart::add_serie(const Glib::RefPtr<Serie>& serie) {
  g_return_if_fail(serie);
  series->register_serie(serie);
}

void Chart::add_value(const Glib::RefPtr<Serie>& serie, double value) {
  g_return_if_fail(serie);
  serie->add(value);
}

void Chart::add_value_by_index(int serie_index, double value) { add_value(series->get(serie_index), value); }

void Chart::add_unaware_timestamp_collection(const Glib::RefPtr<Serie>& serie, const std::vector<double>& collection,
                                             int32_t timespan_between_value) {
  g_return_if_fail(serie);
  const Glib::RefPtr<Values> values = serie->get_values();
  g_return_if_fail(values);
  const int64_t span = timespan_between_value;
  const int64_t now = g_get_real_time() / 1000;
  // Starts a whole collection before now, because the loop adds the span before it stores: three
  // values 1000 ms apart at now = 10000 start from 7000 and are stamped 8000, 9000 and 10000.
  int64_t ts = saturating_sub(now, saturating_mul(count_of(collection.size()), span));
  for (const double value : collection) {
    ts = saturating_add(ts, span);
    values->add({static_cast<double>(ts), value});
    if (config) config->y_axis->update_bounds(value);
  }
}

void Chart::add_unaware_timestamp_collection_by_index(int serie_index, const std::vector<double>& collection,
                                                      int32_t timespan_between_value) {
  add_unaware_timestamp_collection(series->get(serie_index), collection, timespan_between_value);
}

void Chart::to_png(const std::string& filename) {
  const Glib::RefPtr<Gdk::Window> window = get_window();
  if (!window) throw ChartError(ChartError::EXPORT_ERROR, "Chart is not realized yet");
  Cairo::FontOptions screen_text;
  // The throwaway 1 x 1 surface takes its font options from the window, so exported text is
  // rendered with the same settings as on screen.
  window->create_similar_surface(Cairo::CONTENT_COLOR_ALPHA, 1, 1)->get_font_options(screen_text);
  detail::export_chart(*this, filename, detail::ExportFormat::PNG, get_allocated_width(), get_allocated_height(),
                       get_scale_factor(), screen_text.cobj());
  // The legend's entry boxes now hold the exported frame's layout: the next frame restores the widget's.
  queue_draw();
}

void Chart::export_to(const std::string& filename, int width, int height, double device_scale) {
  detail::export_chart(*this, filename, detail::export_format_of(filename), width, height, device_scale);
  queue_draw();
}

void Chart::refresh_every(int ms) {
  g_return_if_fail(ms >= 0);
  // Stops both kinds of refresh, so the timer and the frame callback are not active together.
  stop_refresh();
  if (ms == 0) {
    frame_callback_ = add_tick_callback(sigc::mem_fun(*this, &Chart::on_frame));
  } else {
    refresh_timer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &Chart::on_refresh), static_cast<unsigned>(ms));
  }
}

void Chart::stop_refresh() {
  refresh_timer_.disconnect();
  // A widget destroyed from the GTK side has already lost its GObject when this destructor
  // runs; its frame callbacks go with it, and their slot died with this trackable.
  if (frame_callback_ != 0 && gobj() != nullptr) remove_tick_callback(frame_callback_);
  // Zero marks that no callback is installed, so a second stop does not remove the same id again.
  frame_callback_ = 0;
}

bool Chart::on_refresh() {
  queue_draw();
  // True keeps the timeout, or the tick callback that returns this result, installed until
  // stop_refresh removes it.
  return true;
}

bool Chart::on_frame(const Glib::RefPtr<Gdk::FrameClock>&) { return on_refresh(); }

bool Chart::render(const Cairo::RefPtr<Cairo::Context>& ctx) {
  g_return_val_if_fail(ctx, false);
  g_return_val_if_fail(config, true);
  // One reading of the clock for the whole frame: the grid and every serie agree on it.
  show_view(now_ms());
  // Has to follow show_view, since it looks at the values inside the config's time window, and to
  // precede the painting, which uses the fitted axis.
  detail::follow_values_in_view(*config, *series.operator->());
  const detail::ExactPathsRequest paths(ctx->cobj(), get_exact_paths());
  detail::draw_chart_frame(ctx, config, get_background(), get_grid(), get_legend(), *series.operator->(), failures_);
  return true;
}

bool Chart::render(const Cairo::RefPtr<Cairo::Context>& ctx, int width, int height) {
  return detail::render_sized(*this, ctx, width, height);
}

bool Chart::render_to_target(const Cairo::RefPtr<Cairo::Context>& ctx) { return detail::render_to_clip(*this, ctx); }

bool Chart::on_draw(const Cairo::RefPtr<Cairo::Context>& ctx) {
  render(ctx);
  accessible_summary_.refresh();
  // The live marker, the focus ring and the readout are painted here and not in render, so callers
  // of render get the chart without them.
  if (get_follows_live() || !config) {
    live_marker_.hide();
  } else {
    live_marker_.draw(ctx, config->boundaries(), *config->x_axis->labels->get_font());
  }
  if (has_visible_focus()) {
    get_style_context()->render_focus(ctx, 0, 0, get_allocated_width(), get_allocated_height());
  }
  // get_readout returns nothing without a config, so config can be dereferenced inside this block.
  if (const std::optional<Readout> readout = get_readout()) {
    detail::draw_readout(ctx, *readout, config->boundaries(), get_allocated_width(), get_allocated_height(),
                         *config->x_axis->labels->get_font());
  }
  return true;
}

bool Chart::on_button_press_event(GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY) return false;
  grab_focus();
  if (event->type == GDK_2BUTTON_PRESS) {
    // GDK sends a plain press before the double-click event, and that press has started a drag.
    // Dropping it keeps the release that follows from counting as a click on a legend entry.
    drag_.reset();
    set_follows_live(true);
    return true;
  }
  if (event->type != GDK_BUTTON_PRESS) return false;
  // Tested before a drag is set up; with no drag_ the matching release is ignored.
  if (live_marker_.contains(event->x, event->y)) {
    set_follows_live(true);
    return true;
  }
  const TimeWindow window = get_time_window();
  // Keeps the view as it was at the press. Motion events compute the new end from this fixed
  // start, so rounding and clamping do not add up over a drag.
  drag_ = Drag{event->x, window.end, window.pixels_per_second, false};
  return true;
}

bool Chart::on_button_release_event(GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY || !drag_) return false;
  // Has to be read before the reset clears the drag. A press that never passed the threshold is a
  // click and may toggle a legend entry.
  const bool clicked = !drag_->moved;
  drag_.reset();
  if (!clicked) return true;
  const Glib::RefPtr<Legend> legend = get_legend();
  if (const Glib::RefPtr<Serie> serie =
          legend ? legend_serie_at(*legend.operator->(), event->x, event->y) : Glib::RefPtr<Serie>()) {
    toggle(serie);
  }
  return true;
}

bool Chart::on_motion_notify_event(GdkEventMotion* event) {
  pointer_ = detail::PointerPosition{event->x, event->y};
  if (get_hover_readout()) queue_draw();
  if (!drag_ || !(event->state & GDK_BUTTON1_MASK)) return false;
  const double dragged = event->x - drag_->from_x;
  // A press that barely moves stays a click.
  if (!drag_->moved && std::fabs(dragged) < kDragThreshold) return true;
  drag_->moved = true;
  // Dragging to the right shows earlier moments: 50 pixels at 10 pixels per second move the end
  // back by 50 * 1000 / 10 = 5000 ms from where the press found it.
  if (drag_->pixels_per_second > 0) scroll_view_to(drag_->from_end - dragged * 1000 / drag_->pixels_per_second);
  return true;
}

bool Chart::on_key_press_event(GdkEventKey* event) {
  // Shortcuts with Control or Alt belong to the application.
  const bool plain = (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) == 0;
  if (plain && on_key(event->keyval)) return true;
  return Gtk::DrawingArea::on_key_press_event(event);
}

bool Chart::on_key(guint keyval) {
  // Keys have no pointer position, so zooming by key pins the middle of the drawing area: edges at
  // 40 and 440 give 240.
  const double centre = config ? (config->boundaries().x.min + config->boundaries().x.max) / 2.0 : 0;
  switch (keyval) {
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      set_follows_live(true);
      return true;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      set_follows_live(!get_follows_live());
      return true;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      scroll_view_by(-kKeyScroll);
      return true;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      scroll_view_by(kKeyScroll);
      return true;
    case GDK_KEY_plus:
    // Plus and equals share a key on many layouts, so this zooms in without Shift.
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      zoom_view(1 / kZoomStep, centre);
      return true;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      zoom_view(kZoomStep, centre);
      return true;
    default:
      break;
  }
  // Key 1 stands for index 0. A digit beyond the number of series yields false, and
  // on_key_press_event hands the key to GTK.
  if (keyval >= GDK_KEY_1 && keyval <= GDK_KEY_9) return toggle_serie(keyval - GDK_KEY_1);
  if (keyval >= GDK_KEY_KP_1 && keyval <= GDK_KEY_KP_9) return toggle_serie(keyval - GDK_KEY_KP_1);
  return false;
}

bool Chart::toggle_serie(std::size_t index) {
  if (index >= series->size()) return false;
  toggle(*(series->begin() + static_cast<std::ptrdiff_t>(index)));
  return true;
}

void Chart::toggle(const Glib::RefPtr<Serie>& serie) {
  serie->set_visible(!serie->get_visible());
  queue_draw();
  serie_toggled_.emit(serie);
}

bool Chart::on_leave_notify_event(GdkEventCrossing*) {
  // Without a position get_readout yields nothing, so the redraw takes the readout away.
  pointer_.reset();
  queue_draw();
  return false;
}

bool Chart::on_scroll_event(GdkEventScroll* event) {
  double steps = 0;
  if (event->direction == GDK_SCROLL_UP) steps = -1;
  if (event->direction == GDK_SCROLL_DOWN) steps = 1;
  if (event->direction == GDK_SCROLL_SMOOTH) steps = event->delta_y;
  // Horizontal scrolling and smooth events without vertical movement leave steps at zero and are
  // passed on as not handled.
  if (steps == 0 || !std::isfinite(steps)) return false;
  // A notch up gives 1.25 to the power -1 = 0.8 and shortens the span, a notch down gives 1.25.
  // Smooth deltas scale in between: 0.5 gives about 1.118, so two halves equal one notch.
  zoom_view(std::pow(kZoomStep, steps), event->x);
  return true;
}

void Chart::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  detail::store_allocation(config, allocation);
}

void Chart::set_grid(const Glib::RefPtr<Grid>& grid) {
  if (grid != get_grid()) grid_.set_value(grid);
}

void Chart::set_background(const Glib::RefPtr<Background>& background) {
  if (background != get_background()) background_.set_value(background);
}

void Chart::set_exact_paths(bool exact) {
  if (exact != get_exact_paths()) exact_paths_.set_value(exact);
}

void Chart::set_follows_theme(bool follows) {
  if (follows != get_follows_theme()) follows_theme_.set_value(follows);
}

void Chart::on_follows_theme_changed() {
  if (!config) return;
  theme_.set_following(get_follows_theme(), themed_parts(), get_style_context());
  queue_draw();
}

void Chart::on_style_updated() {
  Gtk::DrawingArea::on_style_updated();
  if (config) theme_.update(themed_parts(), get_style_context());
}

// Dereferences config, so both callers test it first.
detail::ThemedParts Chart::themed_parts() { return {*config, get_background(), get_grid(), get_legend()}; }

void Chart::set_legend(const Glib::RefPtr<Legend>& legend) {
  if (legend != get_legend()) legend_.set_value(legend);
}

void Chart::set_hover_readout(bool shown) {
  if (shown == get_hover_readout()) return;
  hover_readout_.set_value(shown);
  queue_draw();
}

std::optional<Readout> Chart::get_readout() const {
  if (!get_hover_readout() || !pointer_ || !config) return std::nullopt;
  return detail::time_readout(*series.operator->(), *config, pointer_->x, pointer_->y);
}

void Chart::set_follows_live(bool follows) {
  if (follows == get_follows_live()) return;
  if (!follows) {
    // Takes the end the config already shows instead of a new clock reading; otherwise pausing
    // would shift the picture by the time passed since the last frame.
    const double shown = config && config->view.end ? *config->view.end : now_ms();
    if (shown != get_span_end()) span_end_.set_value(shown);
  }
  follows_live_.set_value(follows);
  on_view_changed();
}

void Chart::set_span_end(double end) {
  g_return_if_fail(std::isfinite(end));
  // An unchanged end still has work to do while following live, because setting it also pauses the
  // chart.
  if (end == get_span_end() && !get_follows_live()) return;
  if (end != get_span_end()) span_end_.set_value(end);
  if (get_follows_live()) follows_live_.set_value(false);
  on_view_changed();
}

void Chart::set_span_length(double seconds) {
  g_return_if_fail(std::isfinite(seconds) && seconds >= 0);
  if (seconds == get_span_length()) return;
  span_length_.set_value(seconds);
  on_view_changed();
}

void Chart::show_view(double live_end) {
  if (!config) return;
  config->view.end = get_follows_live() ? live_end : get_span_end();
  const double span = get_span_length();
  // The property says "no span of its own" with 0, the config with an empty optional.
  config->view.span = span > 0 ? std::optional<double>(span) : std::nullopt;
}

void Chart::on_view_changed() {
  // Updates the config at once instead of at the next frame, so several key presses between two
  // frames each build on the view left by the one before.
  show_view(now_ms());
  queue_draw();
}

// Width over scale: 800 pixels at 10 pixels per second are 80 seconds. A scale of zero makes the
// result infinite or NaN, which is why zoom_view checks it; a chart without a config yields 0.
double Chart::shown_span() const {
  const TimeWindow window = get_time_window();
  return config ? config->boundaries().width / window.pixels_per_second : 0;
}

void Chart::scroll_view_by(double spans) {
  // Forwards from the live edge there is nothing to see.
  if (spans > 0 && get_follows_live()) return;
  // Spans are seconds and the end is milliseconds: a tenth of an 80 second span moves the end by
  // 0.1 * 80 * 1000 = 8000 ms.
  scroll_view_to(get_time_window().end + spans * shown_span() * 1000);
}

void Chart::scroll_view_to(double end) {
  if (!config || !std::isfinite(end)) return;
  // Going through set_span_end is what pauses the chart, even when clamping returns the end that
  // is already stored.
  set_span_end(detail::clamped_end(end, shown_span(), detail::history_of(*series.operator->()), now_ms()));
}

void Chart::zoom_view(double factor, double x) {
  if (!config) return;
  // The window and the area are read before set_span_length rewrites the config's view, since the
  // pinned moment below must be worked out at the old scale.
  const TimeWindow window = get_time_window();
  const Boundaries area = config->boundaries();
  const double current = shown_span();
  if (area.width <= 0 || !(current > 0) || !std::isfinite(current)) return;
  // The span at the time axis' own scale: 800 pixels at a ratio of 10 give 80 seconds. When the
  // ratio gives no usable span, the current one stands in.
  double axis_span = area.width / config->x_axis->get_ratio();
  if (!(axis_span > 0) || !std::isfinite(axis_span)) axis_span = current;
  const detail::History history = detail::history_of(*series.operator->());
  const double span = detail::zoomed_span(current, factor, history, axis_span);
  // Landing exactly on the axis' own span stores 0 instead of the number, so the chart returns to
  // that scale and keeps to it when the widget's width changes later.
  set_span_length(span == axis_span ? 0 : span);
  // While following live the right edge is the present moment, so the span alone changes and there
  // is nothing to pin.
  if (get_follows_live()) return;
  // The moment under `x` stays under it at the new scale.
  const double pinned = window.time_at(x, area.x.max);
  // The part of the area to the right of x, in time, is added to the pinned moment: with the right
  // edge at 500, x at 400, a width of 400 and a span of 40 seconds, the end lies 100 / 400 * 40 *
  // 1000 = 10000 ms after it.
  const double end = pinned + (area.x.max - x) / area.width * span * 1000;
  set_span_end(detail::clamped_end(end, span, history, now_ms()));
}

}  // namespace Ondrel
