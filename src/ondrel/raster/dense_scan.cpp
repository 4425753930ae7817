#include <ondrel/raster/dense_scan.hpp>

#include <algorithm>
#include <cstdint>

namespace Ondrel::detail {

namespace {

// Each part takes the next of this many runs of strips a part until none is left: a
// worker that wakes late, or loses its core for a while, takes fewer.
constexpr int kRunsPerPart = 8;

}  // namespace

struct DenseScan::Job {
  const TimestampedValue* begin;
  const TimestampedValue* end;
  int from, to;
  const ValueSteps* steps;
  Entry* entries;
  int runs;
};

DenseScan& DenseScan::of_this_thread() {
  static thread_local DenseScan scan;
  return scan;
}

void DenseScan::scan(const TimestampedValue* begin, const TimestampedValue* end, int from, int to,
                     const ValueSteps& steps, WorkerPool& pool) {
  entries_.resize(std::max(entries_.size(), static_cast<std::size_t>(to - from + 1)));
  from_ = from;
  to_ = to;
  end_ = end;
  const int strips = to - from + 1;
  const int parts = std::min(pool.parts(), strips);
  Job job{begin, end, from, to, &steps, entries_.data(), std::min(strips, parts * kRunsPerPart)};
  pool.share(job.runs, parts, [&job](int run) { scan_run(job, run); });
}

void DenseScan::scan_run(const Job& job, int run) {
  const ValueSteps& steps = *job.steps;
  const int64_t strips = job.to - job.from + 1;
  const int first = job.from + static_cast<int>(strips * run / job.runs);
  const int last = job.from + static_cast<int>(strips * (run + 1) / job.runs) - 1;
  constexpr double kStripSteps = ValueSteps::kPerStrip;
  for (int j = first; j <= last; ++j) job.entries[j - job.from].filled = false;
  // The stamps are in time order: the first value right of the first strip's left edge.
  const TimestampedValue* value =
      std::lower_bound(job.begin, job.end, first * kStripSteps,
                       [&](const TimestampedValue& v, double edge) { return steps.x_of(v) < edge; });
  const double right = (last + 1) * kStripSteps;
  while (value != job.end) {
    const double x = steps.x_of(*value);
    if (!(x < right)) break;
    const int j = static_cast<int>(static_cast<int64_t>(x) / ValueSteps::kPerStrip);
    const DenseStretch stretch = DenseStretch::in(j, value + 1, job.end, (j + 1) * kStripSteps, steps);
    Entry& entry = job.entries[j - job.from];
    entry.stretch = stretch;
    entry.filled = true;
    if (stretch.end != stretch.first) {
      entry.first = *stretch.first;
      entry.last = stretch.end[-1];
      entry.least = *stretch.least_at;
      entry.most = *stretch.most_at;
    }
    if (stretch.end != job.end) entry.next = *stretch.end;
    value = stretch.end;
  }
}

}  // namespace Ondrel::detail
