/*
 * Turns a value buffer into the points of one frame. The factories that take values all reach
 * `project`, where a `ValueProjection` supplies the scale, the first index to keep and the
 * position of each value. The list is cleared beforehand because `fill` appends.
 */
#include <ondrel/projection/points.hpp>

#include <glib.h>

#include <cmath>

#include <ondrel/projection/value_projection.hpp>

namespace Ondrel {

Glib::RefPtr<Points> Points::create() { return Glib::RefPtr<Points>(new Points()); }

Glib::RefPtr<Points> Points::create(const Glib::RefPtr<Values>& values, const std::shared_ptr<Config>& config) {
  // Minus infinity lies left of `kOutOfAreaLimit`, so `first_in_view` returns 0 and no value is
  // skipped.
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
  // The projection reads the newest value, so an empty buffer ends here, with no points and a
  // delta of 0.
  if (!values->empty()) project(*values.operator->(), *config, left_limit);
}

Points::Points() : Glib::ObjectBase("OndrelPoints") {}

void Points::project(const Values& values, const Config& config, double left_limit) {
  const detail::ValueProjection projection(values, config);
  set_realtime_delta(projection.realtime_delta());
  time_scale_ = projection.time_scale();
  const std::size_t from = projection.first_in_view(values, left_limit);

  // Walks the buffer run by run; `fill` asks for the points in order.
  const TimestampedValue* run = nullptr;
  // Values remaining in the current run. If the runs from `from` on hold 3 and 2 values, `run_at`
  // is called at i = 0 and i = 3.
  std::size_t left = 0;
  fill(values.size() - from, [&](std::size_t i) {
    if (left == 0) run = values.run_at(from + i, left);
    --left;
    return projection.point_of(*run++);
  });
}

}  // namespace Ondrel
