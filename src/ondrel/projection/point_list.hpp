#pragma once

#include <glibmm/object.h>
#include <glibmm/property.h>

#include <cmath>
#include <vector>

#include <ondrel/core/bounds.hpp>
#include <ondrel/projection/point.hpp>

namespace Ondrel {

/// A list of projected points with the bounds of their `y`: what both charts' projections
/// produce and every renderer draws from.
class PointList : public Glib::Object {
public:
  /// Widens `bounds` with `point.y`, then appends a copy of `point`.
  void add(const Point& point);
  /// The point at `at`; out of range (a programming error) gives a critical and an all-zero point.
  const Point& get(std::size_t at) const;
  /// The point after `at`, or the last point for the last index and beyond.
  const Point& after(std::size_t at) const { return get(at + 1 < points_.size() ? at + 1 : points_.size() - 1); }
  /// The first and the last point; as `get` on an empty list.
  ///@{
  const Point& first() const { return get(0); }
  const Point& last() const { return get(points_.size() - 1); }
  ///@}

  /// The number of points, as the "size" property holds it.
  int get_size() const { return size_.get_value(); }
  /// The points in the order they were added, and their count.
  ///@{
  std::size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  std::vector<Point>::const_iterator begin() const { return points_.begin(); }
  std::vector<Point>::const_iterator end() const { return points_.end(); }
  ///@}

  /// The lowest and the highest `y` of the points added.
  Glib::RefPtr<Bounds> get_bounds() const { return bounds_.get_value(); }
  /// Notifies "bounds" only when another object is given; null is refused.
  void set_bounds(const Glib::RefPtr<Bounds>& bounds);
  /// How far, in pixels, the newest point has drifted left since it was stamped; notifies only on change.
  ///@{
  double get_realtime_delta() const { return realtime_delta_.get_value(); }
  void set_realtime_delta(double delta);
  ///@}

  /// The properties "bounds", "size" and "realtime-delta", to read or watch.
  ///@{
  Glib::PropertyProxy_ReadOnly<Glib::RefPtr<Bounds>> property_bounds() const { return bounds_.get_proxy(); }
  Glib::PropertyProxy_ReadOnly<int> property_size() const { return size_.get_proxy(); }
  Glib::PropertyProxy<double> property_realtime_delta() { return realtime_delta_.get_proxy(); }
  ///@}

protected:
  /// An empty list with unset bounds, for the projections that derive from it.
  PointList();

  /// Appends points made by `project(i)` for i = 0, 1, ..., count - 1, in that order, and
  /// writes the bounds once: the same final state as adding them one by one, without a
  /// notification per point.
  template <typename Projection>
  void fill(std::size_t count, Projection project);
  /// Removes every point and starts fresh, unset bounds, keeping the list's storage.
  void clear_points();

private:
  void finish_fill(double lowest, double highest);

  std::vector<Point> points_;
  Glib::Property<Glib::RefPtr<Bounds>> bounds_;
  Glib::Property<int> size_;
  Glib::Property<double> realtime_delta_;
};

/// True for a point made from a NaN or infinite value (or a NaN time scale): renderers leave a gap there.
inline bool is_gap(const Point& point) { return point.y != point.y || point.x != point.x; }

template <typename Projection>
void PointList::fill(std::size_t count, Projection project) {
  double lowest = HUGE_VAL;
  double highest = -HUGE_VAL;
  points_.reserve(points_.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    // Assigned in place: push_back(point) would hand the point's address to its
    // reallocation path and keep it in memory, where copying it out costs a stalled load.
    Point& point = points_.emplace_back();
    point = project(i);
    if (point.y < lowest) lowest = point.y;
    if (point.y > highest) highest = point.y;
  }
  finish_fill(lowest, highest);
}

}  // namespace Ondrel
