#pragma once

#include <glibmm/object.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <ondrel/regions/intersection.hpp>

namespace Ondrel {

/// The passages of one curve through a region's band, in the order the curve meets them;
/// only the last one can still be open.
///
/// A curve through a noisy band opens thousands of passages a frame: they are kept as
/// plain records and become `Intersection` objects only once one of them is asked for
/// (`get`, `first`, `last`, `foreach`, iteration); from then on those objects are the
/// passages, and what is done to them is what the list holds.
///
/// The operations do not check the state of the passage they act on: `update` and
/// `close` act on the last element whether it is open or closed, and `open` appends even
/// while it is open. On an empty list `update` and `close` are refused with a critical
/// (there is no passage to change) and `get_current_region` returns null.
class Intersections : public Glib::Object {
public:
  /// Walks the passages in insertion order.
  using const_iterator = std::vector<Glib::RefPtr<Intersection>>::const_iterator;

  /// An empty list.
  static Glib::RefPtr<Intersections> create();

  /// Appends an open passage from `x` that entered through `entered_at`. Null `region` is refused.
  void open(const std::shared_ptr<Region>& region, double x, double entered_at);
  /// Appends an open passage from `x` without entry point. Null `region` is refused.
  void open_without_entrypoint(const std::shared_ptr<Region>& region, double x);
  /// Moves the end of the last passage to `x`.
  void update(double x) {
    // A noisy band moves thousands of passages a frame: the plain records are moved here.
    if (records_.empty()) return update_object(x);
    records_.back().end_x = x;
  }
  /// Moves the end of the last passage to `x` and records the limit it left through.
  void close(double x, double exited_at) {
    if (records_.empty()) return close_object(x, exited_at);
    records_.back().end_x = x;
    records_.back().exited_at = exited_at;
  }

  /// True when the last passage is open; false for an empty list.
  bool has_an_opened_intersection() const {
    if (!records_.empty()) return !records_.back().exited_at.has_value();
    return !items_.empty() && items_.back()->is_open();
  }
  /// The region of the last passage, or null for an empty list.
  std::shared_ptr<Region> get_current_region() const;

  /// Calls `f` with each passage in insertion order until it returns false.
  template <typename F>
  void foreach(F&& f) const {
    make_objects();
    for (const Glib::RefPtr<Intersection>& item : items_) {
      if (!f(item)) return;
    }
  }
  /// Calls `f(region, start_x, end_x)` with each passage in insertion order, without
  /// making objects of them; `region` may be null.
  template <typename F>
  void foreach_extent(F&& f) const {
    for (const Glib::RefPtr<Intersection>& item : items_) f(item->get_region().get(), item->get_start_x(), item->get_end_x());
    for (const Record& record : records_) f(regions_[record.region].get(), record.start_x, record.end_x);
  }

  /// The number of passages, and whether there is none.
  ///@{
  std::size_t size() const { return items_.size() + records_.size(); }
  bool empty() const { return items_.empty() && records_.empty(); }
  ///@}
  /// The passage at `index`, 0 the oldest; out of range is refused with a critical.
  Glib::RefPtr<Intersection> get(std::size_t index) const;
  /// The oldest passage, or null for an empty list.
  Glib::RefPtr<Intersection> first() const;
  /// The newest passage, or null for an empty list.
  Glib::RefPtr<Intersection> last() const;
  /// Where the newest passage ends so far, or none for an empty list.
  std::optional<double> last_end_x() const;
  /// The passages, oldest first.
  ///@{
  const_iterator begin() const;
  const_iterator end() const;
  ///@}
  /// Removes every passage.
  void clear();

protected:
  /// Use `create`.
  Intersections() : Glib::ObjectBase("OndrelIntersections") {}

private:
  friend class Region;  // opens passages through itself, which the list may hold already

  struct Record {
    std::size_t region;  // in `regions_`
    double start_x, end_x;
    std::optional<double> entered_at, exited_at;
  };
  /// Appends an open passage of `region`, through a reference to it already held if the
  /// last record has one.
  void open_of(Region& region, double x, std::optional<double> entered_at) {
    // A noisy band opens thousands of passages a frame, all of one region.
    if (regions_.empty() || regions_.back().get() != &region) regions_.push_back(region.shared_from_this());
    records_.push_back({regions_.size() - 1, x, x, entered_at, std::nullopt});
  }
  /// `update` and `close` of the last object, when no record follows it.
  void update_object(double x);
  void close_object(double x, double exited_at);
  /// Turns the records into objects, appended to `items_`.
  void make_objects() const;

  mutable std::vector<Glib::RefPtr<Intersection>> items_;  // the oldest passages, once asked for
  // The passages after them, plainly: a noisy band opens thousands a frame, all of one
  // region, which `regions_` holds once instead of each record.
  mutable std::vector<Record> records_;
  mutable std::vector<std::shared_ptr<Region>> regions_;  // those of the records, one per change of region
};

}  // namespace Ondrel
