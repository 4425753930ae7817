#pragma once

#include <glibmm/object.h>
#include <sigc++/connection.h>

#include <vector>

#include <ondrel/static/static_serie.hpp>

namespace Ondrel::Static {

class StaticChart;

/// The series of one category chart in drawing order. Each registered serie's future
/// values widen the chart's value axis; the values it already holds do not, and no
/// legend lists it.
///
/// The back reference to the chart does not keep the chart alive: when the chart is
/// destroyed it detaches its registry, which stops following the series' values, still
/// answers lookups and refuses further registrations with a critical.
class StaticSeries : public Glib::Object {
public:
  /// Walks the series in registration order.
  using const_iterator = std::vector<Glib::RefPtr<StaticSerie>>::const_iterator;

  /// Appends `serie` (no duplicate test), follows its values and returns it.
  Glib::RefPtr<StaticSerie> register_serie(const Glib::RefPtr<StaticSerie>& serie);
  /// The serie at `index` in registration order; throws ChartError SERIE_NOT_FOUND.
  Glib::RefPtr<StaticSerie> get(int index) const;
  /// The first serie whose current name has the bytes of `name`; throws ChartError SERIE_NOT_FOUND.
  Glib::RefPtr<StaticSerie> get_by_name(const Glib::ustring& name) const;

  /// The registered series in drawing order, and their count.
  ///@{
  const_iterator begin() const { return series_.begin(); }
  const_iterator end() const { return series_.end(); }
  std::size_t size() const { return series_.size(); }
  ///@}

private:
  friend class StaticChart;

  static Glib::RefPtr<StaticSeries> create(StaticChart* chart);
  explicit StaticSeries(StaticChart* chart);

  void widen_axis(double value);
  void detach();

  StaticChart* chart_;
  std::vector<Glib::RefPtr<StaticSerie>> series_;
  std::vector<sigc::connection> subscriptions_;
};

}  // namespace Ondrel::Static
