#include <ondrel/chart/chart.hpp>

#include <gdkmm/pixbuf.h>
#include <glibmm/main.h>

#include <algorithm>
#include <limits>

#include <ondrel/chart/chart_error.hpp>
#include <ondrel/chart/chart_frame.hpp>
#include <ondrel/chart/horizontal_legend.hpp>

namespace Ondrel {

namespace {

constexpr int kDefaultRefreshMs = 100;

std::shared_ptr<Config> required_config(const std::shared_ptr<Config>& config) {
  g_return_val_if_fail(config, Config::create());
  return config;
}

int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t saturating_sub(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t saturating_mul(int64_t a, int64_t b) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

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
      legend_(*this, "legend", HorizontalLegend::create()) {
  refresh_every(kDefaultRefreshMs);
}

Chart::~Chart() {
  stop_refresh();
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
  if (!window->is_viewable()) return;
  const Glib::RefPtr<Gdk::Pixbuf> pixbuf = Gdk::Pixbuf::create(window, 0, 0, window->get_width(), window->get_height());
  if (pixbuf) pixbuf->save(filename, "png");
}

void Chart::refresh_every(int ms) {
  g_return_if_fail(ms >= 0);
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
  frame_callback_ = 0;
}

bool Chart::on_refresh() {
  queue_draw();
  return true;
}

bool Chart::on_frame(const Glib::RefPtr<Gdk::FrameClock>&) { return on_refresh(); }

bool Chart::render(const Cairo::RefPtr<Cairo::Context>& ctx) {
  g_return_val_if_fail(ctx, false);
  g_return_val_if_fail(config, true);
  detail::draw_chart_frame(ctx, config, get_background(), get_grid(), get_legend(), *series.operator->(), failures_);
  return true;
}

bool Chart::on_draw(const Cairo::RefPtr<Cairo::Context>& ctx) { return render(ctx); }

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

void Chart::set_legend(const Glib::RefPtr<Legend>& legend) {
  if (legend != get_legend()) legend_.set_value(legend);
}

}  // namespace Ondrel
