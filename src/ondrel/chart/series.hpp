#pragma once

#include <glibmm/object.h>

#include <memory>
#include <vector>

#include <ondrel/chart/serie.hpp>
#include <ondrel/layout/config.hpp>

namespace Ondrel {

class Chart;

/// The series of one chart in drawing order. Registering a serie widens the chart's value
/// axis with the values it holds, lists it in the chart's current legend and follows its
/// future values.
///
/// The back reference to the chart does not keep the chart alive: when the chart is
/// destroyed it detaches its registry, which stops following the series' values, still
/// answers lookups and refuses further registrations with a critical.
///
/// A registered serie widens the axis with each new value just before it emits
/// "value-added", so every handler sees an axis that already covers the value.
class Series : public Glib::Object {
public:
  /// Walks the series in registration order.
  using const_iterator = std::vector<Glib::RefPtr<Serie>>::const_iterator;

  /// Appends `serie` (no duplicate test) and returns it.
  Glib::RefPtr<Serie> register_serie(const Glib::RefPtr<Serie>& serie);
  /// The serie at `index` in registration order; throws ChartError SERIE_NOT_FOUND.
  Glib::RefPtr<Serie> get(int index) const;
  /// The first serie whose current name has the bytes of `name` (no normalising or
  /// collation, so any bytes match themselves); throws ChartError SERIE_NOT_FOUND.
  Glib::RefPtr<Serie> get_by_name(const Glib::ustring& name) const;

  /// The registered series in drawing order, and their count.
  ///@{
  const_iterator begin() const { return series_.begin(); }
  const_iterator end() const { return series_.end(); }
  std::size_t size() const { return series_.size(); }
  ///@}

private:
  friend class Chart;
  friend class Serie;

  static Glib::RefPtr<Series> create(Chart* chart);
  explicit Series(Chart* chart);
  ~Series() override;

  void widen_axis(double value) {
    if (config_ != nullptr && *config_) (*config_)->y_axis->update_bounds(value);
  }
  void detach();

  Chart* chart_;
  // The chart's config member, which the application may replace: reached without the
  // chart's definition, so that widening stays inline on the way of every value.
  const std::shared_ptr<Config>* config_;
  std::vector<Glib::RefPtr<Serie>> series_;
};

}  // namespace Ondrel
