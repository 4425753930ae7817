/*
 * Projects named values to pixel positions for one frame. The horizontal place comes from the
 * index of the matching category times the common spacing, the vertical one from the value scaled
 * by the axis ratio and measured up from the baseline. Values keep their list order, so points
 * follow that order and not the order of the categories.
 */
#include <ondrel/static/static_points.hpp>

#include <glib.h>

#include <algorithm>
#include <cmath>

#include <ondrel/core/debug.hpp>
#include <ondrel/layout/config.hpp>
#include <ondrel/projection/points.hpp>
#include <ondrel/static/category_spacing.hpp>

namespace Ondrel::Static {

namespace {

double clamp_coordinate(double position) {
  return std::clamp(position, -Points::kMaxCoordinate, Points::kMaxCoordinate);
}

// Byte-wise: ustring's own operator== normalises and collates, so distinct names could match.
std::size_t category_of(const NamedValue& value, const std::vector<Glib::ustring>* categories) {
  // Zero stands both for the first category and for no match, so callers cannot tell the two
  // apart. With the list A, B, A, a value named A gets 0 because the first match ends the search.
  if (categories == nullptr) return 0;
  for (std::size_t pos = 0; pos < categories->size(); ++pos) {
    const Glib::ustring& category = (*categories)[pos];
    if (category.raw() == value.name.raw()) {
      ONDREL_DEBUG_LOG("Found category %s at pos %" G_GSIZE_FORMAT, category.c_str(), pos);
      return pos;
    }
  }
  return 0;
}

}  // namespace

Glib::RefPtr<StaticPoints> StaticPoints::create() { return Glib::RefPtr<StaticPoints>(new StaticPoints()); }

Glib::RefPtr<StaticPoints> StaticPoints::create(const Glib::RefPtr<StaticValues>& values,
                                                const std::shared_ptr<Config>& config) {
  g_return_val_if_fail(values, Glib::RefPtr<StaticPoints>());
  g_return_val_if_fail(config, Glib::RefPtr<StaticPoints>());
  Glib::RefPtr<StaticPoints> points = create();
  // An empty buffer skips the projection and yields a valid empty list, while null arguments yield
  // a null pointer.
  if (!values->empty()) points->project(*values.operator->(), *config);
  return points;
}

StaticPoints::StaticPoints() : Glib::ObjectBase("OndrelStaticPoints") {}

void StaticPoints::project(const StaticValues& values, const Config& config) {
  const Boundaries boundaries = config.boundaries();
  const std::vector<Glib::ustring>* categories = config.categories.get();
  const int64_t width_between_each_points =
      Ondrel::detail::category_spacing(boundaries, categories ? categories->size() : 0);
  const double ry = config.y_axis->get_ratio();
  const double rx = config.x_axis->get_ratio();
  const double baseline = config.baseline_y();

  fill(values.size(), [&](std::size_t i) {
    const NamedValue& value = values.get(i);
    const std::size_t pos = category_of(value, categories);
    ONDREL_DEBUG_LOG("WIDTH %d", config.get_width());
    Point point;
    // With x.min 40 and four categories over 300 pixels, the spacing is 100 and position 2 lands
    // at 240.
    const int64_t x = boundaries.x.min + static_cast<int64_t>(pos) * width_between_each_points;
    point.x = clamp_coordinate(static_cast<double>(x));
    point.height = ry * value.value;
    // Pixel y grows downwards, so a baseline of 200, a ratio of 2 and a value of 30 give y 140 and
    // height 60. A product that is NaN or overflows to infinity makes y NaN, which leaves a gap in
    // the line. Only the coordinates are clamped; height keeps its full size.
    point.y = std::isfinite(point.height) ? clamp_coordinate(baseline - value.value * ry) : NAN;
    ONDREL_DEBUG_LOG("category %s at pos %" G_GSIZE_FORMAT " (%f,%f) (width_between_each_points = %" G_GINT64_FORMAT
                     ") ratio: %f",
                     value.name.c_str(), pos, point.x, point.y, width_between_each_points, rx);
    return point;
  });
}

}  // namespace Ondrel::Static
