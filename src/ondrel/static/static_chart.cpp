/*
 * Joins the config, the serie registry and the replaceable frame parts into a GTK widget. Drawing
 * goes through one render method that paints the frame alone; the widget's draw handler then
 * refreshes the accessible summary and lays the hover readout on top. Pointer events merely record
 * a position and queue a redraw, and the readout is worked out anew from that position at draw
 * time. The config is public and may be reset to null, so methods that use it check it first.
 */
#include <ondrel/static/static_chart.hpp>

#include <ondrel/chart/chart_export.hpp>
#include <ondrel/chart/chart_frame.hpp>
#include <ondrel/chart/readout_box.hpp>
#include <ondrel/static/category_readout.hpp>
#include <ondrel/chart/horizontal_legend.hpp>

namespace Ondrel::Static {

namespace {

// Lets the constructor go on after a null config: the critical is logged and a default config
// takes its place.
std::shared_ptr<Config> required_config(const std::shared_ptr<Config>& config) {
  g_return_val_if_fail(config, Config::create());
  return config;
}

}  // namespace

// Members are initialised in declaration order, so config and series exist before the summary's
// callbacks that read them. Those callbacks capture this and test config on every call, since it
// can be reset later.
StaticChart::StaticChart(const std::shared_ptr<Config>& config)
    : Glib::ObjectBase("OndrelStaticChart"),
      config(required_config(config)),
      series(StaticSeries::create(this)),
      grid_(*this, "grid", StaticGrid::create()),
      background_(*this, "background", Background::create()),
      legend_(*this, "legend", HorizontalLegend::create()),
      hover_readout_(*this, "hover-readout", true),
      accessible_summary_(
          *this, [this] { return Ondrel::detail::names_of(*series.operator->()); },
          [this] { return this->config ? describe_categories(*series.operator->(), *this->config) : Glib::ustring(); }) {
  add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK);
}

// Others may still hold a reference to the registry, which was given a plain pointer to this
// chart.
StaticChart::~StaticChart() { series->detach(); }

void StaticChart::set_categories(const std::shared_ptr<std::vector<Glib::ustring>>& categories) {
  g_return_if_fail(categories);
  categories_ = categories;
  // The config held at this moment receives the list; one assigned later does not, until this is
  // called again.
  if (config) config->categories = categories;
}

void StaticChart::add_serie(const Glib::RefPtr<StaticSerie>& serie) {
  g_return_if_fail(serie);
  series->register_serie(serie);
}

bool StaticChart::render(const Cairo::RefPtr<Cairo::Context>& ctx) {
  g_return_val_if_fail(ctx, false);
  g_return_val_if_fail(config, true);
  detail::draw_chart_frame(ctx, config, get_background(), get_grid(), get_legend(), *series.operator->(), failures_);
  return true;
}

bool StaticChart::render(const Cairo::RefPtr<Cairo::Context>& ctx, int width, int height) {
  return detail::render_sized(*this, ctx, width, height);
}

bool StaticChart::render_to_target(const Cairo::RefPtr<Cairo::Context>& ctx) {
  return detail::render_to_clip(*this, ctx);
}

void StaticChart::export_to(const std::string& filename, int width, int height, double device_scale) {
  detail::export_chart(*this, filename, detail::export_format_of(filename), width, height, device_scale);
}

bool StaticChart::on_draw(const Cairo::RefPtr<Cairo::Context>& ctx) {
  render(ctx);
  accessible_summary_.refresh();
  // A readout exists only when config is set, which is what makes the dereferences below valid
  // even though render accepts a null config.
  if (const std::optional<Readout> readout = get_readout()) {
    Ondrel::detail::draw_readout(ctx, *readout, config->boundaries(), get_allocated_width(), get_allocated_height(),
                                 *config->x_axis->labels->get_font());
  }
  return true;
}

bool StaticChart::on_motion_notify_event(GdkEventMotion* event) {
  // Stored even while the readout is off, so switching it on shows the category under a resting
  // pointer without waiting for another motion event.
  pointer_ = Ondrel::detail::PointerPosition{event->x, event->y};
  if (get_hover_readout()) queue_draw();
  return false;
}

bool StaticChart::on_leave_notify_event(GdkEventCrossing*) {
  pointer_.reset();
  queue_draw();
  return false;
}

void StaticChart::set_hover_readout(bool shown) {
  if (shown == get_hover_readout()) return;
  hover_readout_.set_value(shown);
  queue_draw();
}

std::optional<Readout> StaticChart::get_readout() const {
  if (!get_hover_readout() || !pointer_ || !config) return std::nullopt;
  return category_readout(*series.operator->(), *config, pointer_->x, pointer_->y);
}

void StaticChart::on_size_allocate(Gtk::Allocation& allocation) {
  // The base class must run first, as it records the allocation and places the widget's window.
  Gtk::DrawingArea::on_size_allocate(allocation);
  detail::store_allocation(config, allocation);
}

void StaticChart::set_grid(const Glib::RefPtr<StaticGrid>& grid) {
  if (grid != get_grid()) grid_.set_value(grid);
}

void StaticChart::set_background(const Glib::RefPtr<Background>& background) {
  if (background != get_background()) background_.set_value(background);
}

void StaticChart::set_legend(const Glib::RefPtr<Legend>& legend) {
  if (legend != get_legend()) legend_.set_value(legend);
}

}  // namespace Ondrel::Static
