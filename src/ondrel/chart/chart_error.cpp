/*
 * Builds the chart library's errors under one interned domain quark; both serie lookups raise the
 * same code, so only the message tells a failed index from a failed name.
 */
#include <ondrel/chart/chart_error.hpp>

#include <string>

namespace Ondrel {

ChartError::ChartError(Code code, const Glib::ustring& message) : Glib::Error(quark(), code, message) {}

GQuark ChartError::quark() { return g_quark_from_static_string("ondrel-chart-error-quark"); }

ChartError ChartError::serie_not_found(int index) {
  return ChartError(SERIE_NOT_FOUND, "Serie at index " + std::to_string(index) + " not found");
}

ChartError ChartError::serie_not_found(const Glib::ustring& name) {
  return ChartError(SERIE_NOT_FOUND, "Serie with name " + name + " not found");
}

}  // namespace Ondrel
