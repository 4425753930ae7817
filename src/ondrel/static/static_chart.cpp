#include <ondrel/static/static_chart.hpp>

#include <ondrel/chart/chart_export.hpp>
#include <ondrel/chart/chart_frame.hpp>
#include <ondrel/chart/horizontal_legend.hpp>

namespace Ondrel::Static {

namespace {

std::shared_ptr<Config> required_config(const std::shared_ptr<Config>& config) {
  g_return_val_if_fail(config, Config::create());
  return config;
}

}  // namespace

StaticChart::StaticChart(const std::shared_ptr<Config>& config)
    : Glib::ObjectBase("OndrelStaticChart"),
      config(required_config(config)),
      series(StaticSeries::create(this)),
      grid_(*this, "grid", StaticGrid::create()),
      background_(*this, "background", Background::create()),
      legend_(*this, "legend", HorizontalLegend::create()) {}

StaticChart::~StaticChart() { series->detach(); }

void StaticChart::set_categories(const std::shared_ptr<std::vector<Glib::ustring>>& categories) {
  g_return_if_fail(categories);
  categories_ = categories;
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

bool StaticChart::on_draw(const Cairo::RefPtr<Cairo::Context>& ctx) { return render(ctx); }

void StaticChart::on_size_allocate(Gtk::Allocation& allocation) {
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
