#pragma once

#include <glibmm/object.h>

#include <cstddef>
#include <memory>
#include <vector>

#include <ondrel/regions/intersection.hpp>

namespace Ondrel {

/// The passages of one curve through a region's band, in the order the curve meets them;
/// only the last one can still be open.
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
  void update(double x);
  /// Moves the end of the last passage to `x` and records the limit it left through.
  void close(double x, double exited_at);

  /// True when the last passage is open; false for an empty list.
  bool has_an_opened_intersection() const { return !items_.empty() && items_.back()->is_open(); }
  /// The region of the last passage, or null for an empty list.
  std::shared_ptr<Region> get_current_region() const;

  /// Calls `f` with each passage in insertion order until it returns false.
  template <typename F>
  void foreach(F&& f) const {
    for (const Glib::RefPtr<Intersection>& item : items_) {
      if (!f(item)) return;
    }
  }

  /// The number of passages, and whether there is none.
  ///@{
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  ///@}
  /// The passage at `index`, 0 the oldest; out of range is refused with a critical.
  Glib::RefPtr<Intersection> get(std::size_t index) const;
  /// The oldest passage, or null for an empty list.
  Glib::RefPtr<Intersection> first() const { return items_.empty() ? Glib::RefPtr<Intersection>() : items_.front(); }
  /// The newest passage, or null for an empty list.
  Glib::RefPtr<Intersection> last() const { return items_.empty() ? Glib::RefPtr<Intersection>() : items_.back(); }
  /// The passages, oldest first.
  ///@{
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  ///@}
  /// Removes every passage.
  void clear() { items_.clear(); }

protected:
  /// Use `create`.
  Intersections() : Glib::ObjectBase("OndrelIntersections") {}

private:
  std::vector<Glib::RefPtr<Intersection>> items_;
};

}  // namespace Ondrel
