#include <ondrel/regions/intersections.hpp>

namespace Ondrel {

Glib::RefPtr<Intersections> Intersections::create() { return Glib::RefPtr<Intersections>(new Intersections()); }

void Intersections::open(const std::shared_ptr<Region>& region, double x, double entered_at) {
  g_return_if_fail(region);
  items_.push_back(Intersection::create(region, x, entered_at));
}

void Intersections::open_without_entrypoint(const std::shared_ptr<Region>& region, double x) {
  g_return_if_fail(region);
  items_.push_back(Intersection::without_entry_point(region, x));
}

void Intersections::update(double x) {
  g_return_if_fail(!items_.empty());
  items_.back()->update(x);
}

void Intersections::close(double x, double exited_at) {
  g_return_if_fail(!items_.empty());
  items_.back()->close(x, exited_at);
}

std::shared_ptr<Region> Intersections::get_current_region() const {
  return items_.empty() ? nullptr : items_.back()->get_region();
}

Glib::RefPtr<Intersection> Intersections::get(std::size_t index) const {
  g_return_val_if_fail(index < items_.size(), Glib::RefPtr<Intersection>());
  return items_[index];
}

}  // namespace Ondrel
