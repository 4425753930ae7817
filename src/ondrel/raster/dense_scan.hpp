#pragma once

#include <cstddef>
#include <vector>

#include <ondrel/core/worker_pool.hpp>
#include <ondrel/raster/dense_stretch.hpp>
#include <ondrel/raster/value_steps.hpp>

namespace Ondrel::detail {

/// The stretches of a frame's strips, read from the values by a worker pool before the
/// pen takes them, where one call of `StripPen::take_dense` offers many values: a scan of
/// a million values is bound by how fast one core reads memory.
///
/// One scan a thread, for the series it draws one after the other: its storage grows to
/// the grid's strips once and stays, where one for each serie would make a chart's first
/// frame of many values fault in as many.
class DenseScan {
public:
  /// The scan of the calling thread, which its pens share.
  static DenseScan& of_this_thread();

  /// A strip's stretch as `take_dense` reads it once a value took the pen into the strip:
  /// from the value after that one. With copies of the values the pen goes on to read,
  /// which the scanning thread held in its cache.
  struct Entry {
    DenseStretch stretch;
    bool filled;  ///< the strip holds a value; else nothing below holds
    TimestampedValue first, last, least, most;  ///< where the stretch points, when it holds any
    TimestampedValue next;                      ///< the value after it, unless it ends the values
  };

  /// How many values a call must offer before a scan pays for waking the workers.
  static constexpr std::ptrdiff_t kFrom = std::ptrdiff_t{1} << 17;

  /// Reads strips `from` to `to` (both included, within the grid) of the values from
  /// `begin` to `end`, placed by `steps`, on the parts of `pool`.
  void scan(const TimestampedValue* begin, const TimestampedValue* end, int from, int to, const ValueSteps& steps,
            WorkerPool& pool);
  /// Whether the last scan read the values up to `end` from strip `j` on: a pen that
  /// goes on after a gap in them finds its strips read.
  bool has_read(int j, const TimestampedValue* end) const { return end == end_ && j >= from_; }
  /// The entry of strip `j` whose stretch starts at `first` and ends by `end`, if the
  /// last scan made one.
  const Entry* at(int j, const TimestampedValue* first, const TimestampedValue* end) const {
    if (j < from_ || j > to_ || end != end_) return nullptr;
    const Entry& entry = entries_[static_cast<std::size_t>(j - from_)];
    return entry.filled && entry.stretch.first == first ? &entry : nullptr;
  }
  /// Forgets the last scan, for other values or another serie.
  void clear() {
    from_ = 1;
    to_ = 0;
    end_ = nullptr;
  }

private:
  struct Job;
  // Strips of one run of the job's.
  static void scan_run(const Job& job, int run);

  std::vector<Entry> entries_;  // of strips from_ .. to_
  int from_ = 1, to_ = 0;
  const TimestampedValue* end_ = nullptr;  // of the values read
};

}  // namespace Ondrel::detail
