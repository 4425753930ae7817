#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ondrel::detail {

/// Values worked out per key in one frame and kept for the next: what a frame asked for
/// survives one further frame, anything older goes at `next_frame`. Made for the few
/// dozen labels of a frame, looked up by a linear search.
template <typename Key, typename Value>
class FrameMemo {
public:
  /// The value kept for `key`, or the one `make()` returns, kept from now on. The
  /// reference lasts until the next call.
  template <typename Make>
  const Value& get(const Key& key, Make&& make) {
    for (Entry& entry : entries_) {
      if (entry.key == key) {
        entry.frame = frame_;
        return entry.value;
      }
    }
    entries_.push_back(Entry{key, make(), frame_});
    return entries_.back().value;
  }

  /// Ends a frame: drops what the frame before it asked for and it did not.
  void next_frame() {
    const uint64_t oldest_kept = frame_;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [oldest_kept](const Entry& entry) { return entry.frame < oldest_kept; }),
                   entries_.end());
    ++frame_;
  }

  /// Forgets every value, as when what they were worked out from changes.
  void clear() { entries_.clear(); }

  /// How many values are kept.
  std::size_t size() const { return entries_.size(); }

private:
  struct Entry {
    Key key;
    Value value;
    uint64_t frame;
  };

  std::vector<Entry> entries_;
  uint64_t frame_ = 0;
};

}  // namespace Ondrel::detail
