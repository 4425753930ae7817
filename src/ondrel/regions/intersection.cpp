/*
 * Builds a passage as an empty extent at its start, whose right end later calls move. Both
 * factories share one constructor and differ in whether an entry limit is stored; `update` and
 * `close` write the end, and `close` also stores the exit limit that marks the passage as closed.
 */
#include <ondrel/regions/intersection.hpp>

namespace Ondrel {

Glib::RefPtr<Intersection> Intersection::create(const std::shared_ptr<Region>& region, double start_x,
                                                double entered_at) {
  g_return_val_if_fail(region, Glib::RefPtr<Intersection>());
  return Glib::RefPtr<Intersection>(new Intersection(region, start_x, entered_at));
}

Glib::RefPtr<Intersection> Intersection::without_entry_point(const std::shared_ptr<Region>& region, double start_x) {
  g_return_val_if_fail(region, Glib::RefPtr<Intersection>());
  return Glib::RefPtr<Intersection>(new Intersection(region, start_x, std::nullopt));
}

Intersection::Intersection(const std::shared_ptr<Region>& region, double start_x, std::optional<double> entered_at)
    : Glib::ObjectBase("OndrelIntersection"),
      entered_at(entered_at),
      region_(*this, "region"),
      start_x_(*this, "start-x", 0.0, "start-x", "Left end of the passage in widget pixels",
               Glib::PARAM_READABLE),
      end_x_(*this, "end-x", 0.0, "end-x", "Right end of the passage so far in widget pixels",
             Glib::PARAM_READABLE) {
  set_region(region);
  write(start_x_, start_x);
  // Both ends begin equal: a passage opened at 40 runs from 40 to 40 until its first update.
  write(end_x_, start_x);
}

void Intersection::update(double x) { write(end_x_, x); }

void Intersection::close(double x, double exited_at) {
  write(end_x_, x);
  // Stored after the end, so a handler that the write to "end-x" runs still finds an open passage
  // open.
  this->exited_at = exited_at;
}

void Intersection::set_region(const std::shared_ptr<Region>& region) {
  if (region_.get_value() != region) region_.set_value(region);
}

void Intersection::write(Glib::Property<double>& property, double value) {
  if (property.get_value() != value) property.set_value(value);
}

}  // namespace Ondrel
