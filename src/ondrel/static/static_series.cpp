/*
 * Links series to the chart's value axis: registering a serie connects its value signal to
 * `widen_axis`, which hands each new value to the axis bounds. The chart pointer decides what
 * still works: once `detach` nulls it, registration is refused and widening stops, while lookups
 * go on.
 */
#include <ondrel/static/static_series.hpp>

#include <ondrel/chart/chart_error.hpp>
#include <ondrel/static/static_chart.hpp>

namespace Ondrel::Static {

Glib::RefPtr<StaticSeries> StaticSeries::create(StaticChart* chart) {
  return Glib::RefPtr<StaticSeries>(new StaticSeries(chart));
}

StaticSeries::StaticSeries(StaticChart* chart) : Glib::ObjectBase("OndrelStaticSeries"), chart_(chart) {}

Glib::RefPtr<StaticSerie> StaticSeries::register_serie(const Glib::RefPtr<StaticSerie>& serie) {
  g_return_val_if_fail(serie, Glib::RefPtr<StaticSerie>());
  g_return_val_if_fail(chart_ != nullptr, Glib::RefPtr<StaticSerie>());
  series_.push_back(serie);
  // The connection is kept so that `detach` can cut it; a serie registered twice is followed
  // twice.
  subscriptions_.push_back(serie->signal_value_added().connect(sigc::mem_fun(*this, &StaticSeries::widen_axis)));
  return serie;
}

Glib::RefPtr<StaticSerie> StaticSeries::get(int index) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<std::size_t>(index) >= series_.size()) throw ChartError::serie_not_found(index);
  return series_[static_cast<std::size_t>(index)];
}

Glib::RefPtr<StaticSerie> StaticSeries::get_by_name(const Glib::ustring& name) const {
  for (const Glib::RefPtr<StaticSerie>& serie : series_) {
    // Raw bytes are compared because the == of Glib::ustring collates by locale.
    if (serie->get_name().raw() == name.raw()) return serie;
  }
  throw ChartError::serie_not_found(name);
}

void StaticSeries::widen_axis(double value) {
  if (chart_ != nullptr && chart_->config) chart_->config->y_axis->update_bounds(value);
}

void StaticSeries::detach() {
  chart_ = nullptr;
  for (sigc::connection& subscription : subscriptions_) subscription.disconnect();
  subscriptions_.clear();
}

}  // namespace Ondrel::Static
