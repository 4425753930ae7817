#pragma once

#include <memory>

#include <ondrel/projection/point_list.hpp>
#include <ondrel/static/static_values.hpp>

namespace Ondrel {
class Config;
}

namespace Ondrel::Static {

/// The named values of one category serie projected onto the drawing area for one frame.
///
/// The categories of `config.categories` are spread from the left edge of the drawing
/// area exactly as the category grid spreads their names (`detail::category_spacing`),
/// and each value sits above the first category of its name (byte-wise equal); a value
/// whose name is not a category sits at the first position. A single category sits at
/// the left edge. Positions are counted in size_t, so every category of any list has its
/// own place. y and height are those of the real-time projection, `data` stays zero and
/// `realtime_delta` 0. Each value logs its search and position at debug level.
class StaticPoints : public PointList {
public:
  /// An empty list with unset bounds.
  static Glib::RefPtr<StaticPoints> create();
  /// Projects every value of `values` onto the categories of `config`.
  static Glib::RefPtr<StaticPoints> create(const Glib::RefPtr<StaticValues>& values,
                                           const std::shared_ptr<Config>& config);

protected:
  StaticPoints();

private:
  void project(const StaticValues& values, const Config& config);
};

}  // namespace Ondrel::Static
