/*
 * Answers two questions about a category chart: what lies under the pointer, and what the whole
 * chart says in words. Both take a serie's value for a category from the same lookup and format it
 * with the value axis's unit, so the readout and the spoken text agree. Hidden series are left out
 * of the readout but announced as hidden in the text.
 */
#include <ondrel/static/category_readout.hpp>

#include <algorithm>
#include <cmath>

#include <ondrel/chart/readout_box.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/static/category_spacing.hpp>
#include <ondrel/static/static_series.hpp>

namespace Ondrel::Static {

namespace {

// The value `serie` holds for `category` (byte-wise, as the projection matches names), NaN for none.
double value_of(const StaticSerie& serie, const Glib::ustring& category) {
  double found = NAN;
  if (const Glib::RefPtr<StaticValues> values = serie.get_values()) {
    for (std::size_t i = 0; i < values->size(); ++i) {
      // The search runs on after a match so that a later duplicate wins: A=1 followed by A=5 gives
      // 5.
      if (values->get(i).name.raw() == category.raw()) found = values->get(i).value;
    }
  }
  return found;
}

}  // namespace

std::optional<Readout> category_readout(const StaticSeries& series, const Config& config, double x, double y) {
  const Boundaries area = config.boundaries();
  const std::vector<Glib::ustring>* categories = config.categories.get();
  if (categories == nullptr || categories->empty()) return std::nullopt;
  // Written as a negated test so that a NaN coordinate also gives no readout; the area's edges
  // count as inside.
  if (!(x >= area.x.min && x <= area.x.max && y >= area.y.min && y <= area.y.max)) return std::nullopt;
  const int64_t spacing = Ondrel::detail::category_spacing(area, categories->size());
  const double last = static_cast<double>(categories->size() - 1);
  // With x.min 10 and spacing 50, x = 87 gives 1.54 and so index 2. The clamp matters because
  // spacing is truncated: 41 categories over 100 pixels are 2 apart, and the right edge would give
  // 50 instead of 40. Zero spacing selects the first category.
  const double index = spacing > 0 ? std::clamp(std::round((x - area.x.min) / static_cast<double>(spacing)), 0.0, last) : 0;
  const Glib::ustring& category = (*categories)[static_cast<std::size_t>(index)];

  Readout readout;
  readout.x = area.x.min + index * static_cast<double>(spacing);
  readout.pointer_x = x;
  readout.pointer_y = y;
  readout.title = category;
  const Glib::ustring& unit = config.y_axis->get_unit();
  for (const Glib::RefPtr<StaticSerie>& serie : series) {
    if (!serie->get_visible()) continue;
    const double value = value_of(*serie.operator->(), category);
    readout.entries.push_back({serie->get_main_color(), serie->get_name(), value, Ondrel::detail::readout_text(unit, value)});
  }
  return readout;
}

Glib::ustring describe_categories(const StaticSeries& series, const Config& config) {
  const std::vector<Glib::ustring>* categories = config.categories.get();
  const Glib::ustring& unit = config.y_axis->get_unit();
  Glib::ustring text;
  for (const Glib::RefPtr<StaticSerie>& serie : series) {
    text += (text.empty() ? "" : " ") + serie->get_name() + ": ";
    if (!serie->get_visible()) {
      text += "hidden.";
      continue;
    }
    Glib::ustring values;
    for (std::size_t i = 0; categories != nullptr && i < categories->size(); ++i) {
      const Glib::ustring& category = (*categories)[i];
      values += (values.empty() ? "" : ", ") + category + " " +
                Ondrel::detail::readout_text(unit, value_of(*serie.operator->(), category));
    }
    text += (values.empty() ? Glib::ustring("no categories") : values) + ".";
  }
  return text;
}

}  // namespace Ondrel::Static
