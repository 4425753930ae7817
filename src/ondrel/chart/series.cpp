/*
 * Keeps a chart's series in order and links each of them to the chart's value axis. Registration
 * puts this registry in the serie's follower list, and from then on the serie calls widen_axis
 * directly. Detaching cuts that link but leaves the list, so lookups go on working.
 */
#include <ondrel/chart/series.hpp>

#include <algorithm>

#include <ondrel/chart/chart.hpp>
#include <ondrel/chart/chart_error.hpp>

namespace Ondrel {

Glib::RefPtr<Series> Series::create(Chart* chart) { return Glib::RefPtr<Series>(new Series(chart)); }

Series::Series(Chart* chart)
    : Glib::ObjectBase("OndrelSeries"), chart_(chart), config_(chart != nullptr ? &chart->config : nullptr) {}

Series::~Series() { detach(); }

Glib::RefPtr<Serie> Series::register_serie(const Glib::RefPtr<Serie>& serie) {
  g_return_val_if_fail(serie, Glib::RefPtr<Serie>());
  g_return_val_if_fail(chart_ != nullptr, Glib::RefPtr<Serie>());
  series_.push_back(serie);
  if (const Glib::RefPtr<Values> values = serie->get_values()) {
    for (const TimestampedValue& value : *values.operator->()) widen_axis(value.value);
  }
  if (const Glib::RefPtr<Legend> legend = chart_->get_legend()) legend->add_legend(serie);
  // One entry per registration, so a serie registered twice is listed twice.
  serie->followers_.push_back(this);
  return serie;
}

Glib::RefPtr<Serie> Series::get(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= series_.size()) throw ChartError::serie_not_found(index);
  return series_[static_cast<std::size_t>(index)];
}

Glib::RefPtr<Serie> Series::get_by_name(const Glib::ustring& name) const {
  for (const Glib::RefPtr<Serie>& serie : series_) {
    if (serie->get_name().raw() == name.raw()) return serie;
  }
  throw ChartError::serie_not_found(name);
}

// The destructor calls this too; after an earlier detach it returns at once. A serie can outlive
// the registry, and an entry left in its list would make store call through a dangling pointer.
void Series::detach() {
  if (chart_ == nullptr) return;
  chart_ = nullptr;
  config_ = nullptr;
  for (const Glib::RefPtr<Serie>& serie : series_) {
    std::vector<Series*>& followers = serie->followers_;
    // Erases all entries of this registry together, so a second pass over a serie registered twice
    // finds none.
    followers.erase(std::remove(followers.begin(), followers.end(), this), followers.end());
  }
}

}  // namespace Ondrel
