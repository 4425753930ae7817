/*
 * Stores projected points and mirrors their count and y range in watchable properties. Points
 * arrive singly through `add` or in bulk through `fill`, which leaves the properties to
 * `finish_fill`. A list that is reused goes through `clear_points` first.
 */
#include <ondrel/projection/point_list.hpp>

#include <glib.h>

namespace Ondrel {

PointList::PointList()
    : bounds_(*this, "bounds", Bounds::create()),
      size_(*this, "size", 0, "size", "Number of points", Glib::PARAM_READABLE),
      realtime_delta_(*this, "realtime-delta", 0.0) {}

void PointList::add(const Point& point) {
  get_bounds()->update(point.y);
  points_.push_back(point);
  size_.set_value(static_cast<int>(points_.size()));
}

void PointList::clear_points() {
  if (points_.empty() && !get_bounds()->has_lower()) return;
  points_.clear();
  // A new object, not a reset one: whoever still holds the old bounds keeps the old range.
  set_bounds(Bounds::create());
  if (get_size() != 0) size_.set_value(0);
}

void PointList::finish_fill(double lowest, double highest) {
  // False when no y compared as a number: the ends are then still +infinity and -infinity, and the
  // bounds stay unset.
  if (lowest <= highest) {
    get_bounds()->update(lowest);
    get_bounds()->update(highest);
  }
  if (get_size() != static_cast<int>(points_.size())) size_.set_value(static_cast<int>(points_.size()));
}

const Point& PointList::get(std::size_t at) const {
  static const Point none;
  g_return_val_if_fail(at < points_.size(), none);
  return points_[at];
}

void PointList::set_bounds(const Glib::RefPtr<Bounds>& bounds) {
  g_return_if_fail(bounds);
  if (bounds != get_bounds()) bounds_.set_value(bounds);
}

void PointList::set_realtime_delta(double delta) {
  if (delta != get_realtime_delta()) realtime_delta_.set_value(delta);
}

}  // namespace Ondrel
