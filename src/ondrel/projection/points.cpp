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

}  // namespace

Glib::RefPtr<Points> Points::create() { return Glib::RefPtr<Points>(new Points()); }

Glib::RefPtr<Points> Points::create(const Glib::RefPtr<Values>& values, const std::shared_ptr<Config>& config) {
  g_return_val_if_fail(values, Glib::RefPtr<Points>());
  g_return_val_if_fail(config, Glib::RefPtr<Points>());
  Glib::RefPtr<Points> points = create();
  if (!values->empty()) points->project(*values.operator->(), *config);
  return points;
}

Points::Points() : Glib::ObjectBase("OndrelPoints") {}

void Points::project(const Values& values, const Config& config) {
  const Boundaries boundaries = config.boundaries();
  const TimeWindow window = config.time_window();
  const double rx = window.pixels_per_second;
  const double ry = config.y_axis->get_ratio();
  const double x_max = boundaries.x.max;
  const double baseline = config.baseline_y();
  const double newest = values.last().timestamp;
  // Every value is placed by its age relative to the newest one: the same positions as
  // `window.x_of` up to rounding.
  const double delta = window.offset_of(newest);
  set_realtime_delta(delta);

  // Walks the buffer run by run; `fill` asks for the points in order.
  const TimestampedValue* run = nullptr;
  std::size_t left = 0;
  fill(values.size(), [&](std::size_t i) {
    if (left == 0) run = values.run_at(i, left);
    --left;
    const TimestampedValue value = *run++;
    Point point;
    point.x = clamp_coordinate(x_max - ((newest - value.timestamp) / 1000) * rx - delta);
    point.height = ry * value.value;
    point.y = std::isfinite(point.height) ? clamp_coordinate(baseline - value.value * ry) : NAN;
    point.data = value;
    return point;
  });
}

}  // namespace Ondrel
