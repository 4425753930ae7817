#include <ondrel/projection/points.hpp>

#include <glib.h>

#include <algorithm>
#include <cmath>

#include <ondrel/layout/config.hpp>

namespace Ondrel {

namespace {

double clamp_coordinate(double position) {
  return std::clamp(position, -Points::kMaxCoordinate, Points::kMaxCoordinate);
}

// Where a stamp lands in one frame: the buffer's newest value anchors the spacing, and
// `delta` is how far it lies left of the right edge of the time window. Every value is
// placed by its age relative to the newest one: the same positions as `TimeWindow::x_of`
// up to rounding.
struct TimeMapping {
  TimeMapping(const Values& values, const TimeWindow& window, const Boundaries& boundaries)
      : x_max(boundaries.x.max),
        rx(window.pixels_per_second),
        newest(values.last().timestamp),
        delta(window.offset_of(newest)) {}

  double x_of(double timestamp) const { return clamp_coordinate(x_max - ((newest - timestamp) / 1000) * rx - delta); }
  // Stamps in time order then give x growing with the index, with no NaN among them.
  bool runs_left_to_right() const { return rx > 0 && std::isfinite(rx) && std::isfinite(delta); }

  double x_max;
  double rx;
  double newest;
  double delta;
};

std::size_t first_to_project(const Values& values, const TimeMapping& mapping, double left_limit) {
  if (!(left_limit >= Points::kOutOfAreaLimit) || !mapping.runs_left_to_right() || !values.is_in_time_order()) return 0;
  std::size_t low = 0;
  std::size_t high = values.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (mapping.x_of(values.get(middle).timestamp) < left_limit) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < 2 || mapping.x_of(values.get(low - 1).timestamp) < Points::kOutOfAreaLimit) return 0;
  return low - 2;
}

}  // namespace

Glib::RefPtr<Points> Points::create() { return Glib::RefPtr<Points>(new Points()); }

Glib::RefPtr<Points> Points::create(const Glib::RefPtr<Values>& values, const std::shared_ptr<Config>& config) {
  return create_in_view(values, config, -HUGE_VAL);
}

Glib::RefPtr<Points> Points::create_in_view(const Glib::RefPtr<Values>& values, const std::shared_ptr<Config>& config,
                                            double left_limit) {
  g_return_val_if_fail(values, Glib::RefPtr<Points>());
  g_return_val_if_fail(config, Glib::RefPtr<Points>());
  Glib::RefPtr<Points> points = create();
  points->project_in_view(values, config, left_limit);
  return points;
}

void Points::project_in_view(const Glib::RefPtr<Values>& values, const std::shared_ptr<Config>& config,
                             double left_limit) {
  g_return_if_fail(values);
  g_return_if_fail(config);
  clear_points();
  set_realtime_delta(0);
  if (!values->empty()) project(*values.operator->(), *config, left_limit);
}

Points::Points() : Glib::ObjectBase("OndrelPoints") {}

void Points::project(const Values& values, const Config& config, double left_limit) {
  const TimeMapping mapping(values, config.time_window(), config.boundaries());
  const double ry = config.y_axis->get_ratio();
  const double baseline = config.baseline_y();
  set_realtime_delta(mapping.delta);
  time_scale_ = {mapping.newest, mapping.x_max - mapping.delta, mapping.rx / 1000};
  const std::size_t from = first_to_project(values, mapping, left_limit);

  // Walks the buffer run by run; `fill` asks for the points in order.
  const TimestampedValue* run = nullptr;
  std::size_t left = 0;
  fill(values.size() - from, [&](std::size_t i) {
    if (left == 0) run = values.run_at(from + i, left);
    --left;
    const TimestampedValue value = *run++;
    Point point;
    point.x = mapping.x_of(value.timestamp);
    point.height = ry * value.value;
    point.y = std::isfinite(point.height) ? clamp_coordinate(baseline - value.value * ry) : NAN;
    point.data = value;
    return point;
  });
}

}  // namespace Ondrel
