/*
 * Keeps the newest passages as records behind the older ones held as objects, and turns the former
 * into the latter on demand. Queries about the newest passage therefore look at the records first
 * and fall back on the objects. Accessors that hand out objects convert beforehand; a passage
 * opened later starts a new set of records.
 */
#include <ondrel/regions/intersections.hpp>

namespace Ondrel {

Glib::RefPtr<Intersections> Intersections::create() { return Glib::RefPtr<Intersections>(new Intersections()); }

void Intersections::open(const std::shared_ptr<Region>& region, double x, double entered_at) {
  g_return_if_fail(region);
  open_of(*region, x, entered_at);
}

void Intersections::open_without_entrypoint(const std::shared_ptr<Region>& region, double x) {
  g_return_if_fail(region);
  open_of(*region, x, std::nullopt);
}

void Intersections::update_object(double x) {
  g_return_if_fail(!items_.empty());
  items_.back()->update(x);
}

void Intersections::close_object(double x, double exited_at) {
  g_return_if_fail(!items_.empty());
  items_.back()->close(x, exited_at);
}

std::shared_ptr<Region> Intersections::get_current_region() const {
  if (!records_.empty()) return regions_[records_.back().region];
  return items_.empty() ? nullptr : items_.back()->get_region();
}

Glib::RefPtr<Intersection> Intersections::get(std::size_t index) const {
  g_return_val_if_fail(index < size(), Glib::RefPtr<Intersection>());
  // Converting moves passages without changing their number, so the index tested above stays
  // valid: with 2 objects and 3 records, index 4 becomes the last of 5 objects.
  make_objects();
  return items_[index];
}

Glib::RefPtr<Intersection> Intersections::first() const {
  make_objects();
  return items_.empty() ? Glib::RefPtr<Intersection>() : items_.front();
}

Glib::RefPtr<Intersection> Intersections::last() const {
  make_objects();
  return items_.empty() ? Glib::RefPtr<Intersection>() : items_.back();
}

std::optional<double> Intersections::last_end_x() const {
  if (!records_.empty()) return records_.back().end_x;
  if (items_.empty()) return std::nullopt;
  return items_.back()->get_end_x();
}

Intersections::const_iterator Intersections::begin() const {
  make_objects();
  return items_.begin();
}

Intersections::const_iterator Intersections::end() const {
  // Finds nothing to convert right after `begin`. A passage opened between the two calls would be
  // appended here, which can invalidate the iterator `begin` returned.
  make_objects();
  return items_.end();
}

void Intersections::clear() {
  items_.clear();
  records_.clear();
  regions_.clear();
}

void Intersections::make_objects() const {
  for (const Record& record : records_) {
    const std::shared_ptr<Region>& region = regions_[record.region];
    Glib::RefPtr<Intersection> passage = record.entered_at ? Intersection::create(region, record.start_x, *record.entered_at)
                                                           : Intersection::without_entry_point(region, record.start_x);
    // The factories set the end to the start, so the recorded end has to be applied separately,
    // also for a passage still open.
    passage->update(record.end_x);
    if (record.exited_at) passage->close(record.end_x, *record.exited_at);
    items_.push_back(passage);
  }
  // Cleared together, since a record names its region by its index in `regions_`.
  records_.clear();
  regions_.clear();
}

}  // namespace Ondrel
