#include <ondrel/core/worker_pool.hpp>

#include <algorithm>
#include <chrono>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ondrel::detail {

namespace {

// Lets the core's other thread run while this one waits on memory another core writes.
inline void relax() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}

constexpr uint64_t kOpen = 1;

}  // namespace

WorkerPool::WorkerPool(int workers) : wanted_(std::max(workers, 0)) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

WorkerPool& WorkerPool::shared() {
  static WorkerPool* const pool = [] {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return new WorkerPool(std::clamp(cores - 1, 0, 3));
  }();
  return *pool;
}

void WorkerPool::run(Job job, void* context, int parts) {
  if (std::clamp(parts, 1, this->parts()) == 1) {
    job(context);
    return;
  }
  std::lock_guard<std::mutex> running(running_);
  start_workers();
  parts = std::clamp(parts, 1, static_cast<int>(workers_.size()) + 1);
  if (parts == 1) {
    job(context);
    return;
  }
  job_ = job;
  context_ = context;
  parts_ = parts;
  const uint64_t number = (state_.load() >> 1) + 1;
  state_.store(number << 1 | kOpen);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sleeping_ > 0) wake_.notify_all();
  }
  job(context);
  // Every run is taken: a worker yet to take the job up has nothing left to do, and one
  // still at work ends its last run soon.
  state_.store(number << 1);
  for (int spins = 0; busy_.load() != 0; ++spins) {
    if (spins < 4096) {
      relax();
    } else {
      std::this_thread::yield();
    }
  }
}

void WorkerPool::start_workers() {
  if (started_) return;
  started_ = true;
  try {
    workers_.reserve(static_cast<std::size_t>(wanted_));
    for (int i = 0; i < wanted_; ++i) workers_.emplace_back(&WorkerPool::serve, this, i + 1);
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the jobs take fewer parts.
  }
}

uint64_t WorkerPool::next_job(uint64_t seen) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::microseconds(kWatchMicros);
  for (int spins = 0;; ++spins) {
    const uint64_t state = state_.load();
    if (state != seen) return state;
    if ((spins & 255) == 255 && Clock::now() > until) break;
    relax();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  ++sleeping_;
  wake_.wait(lock, [&] { return stopping_ || state_.load() != seen; });
  --sleeping_;
  return stopping_ ? seen : state_.load();
}

void WorkerPool::serve(int part) {
  uint64_t seen = state_.load();
  while (true) {
    const uint64_t state = next_job(seen);
    if (state == seen) return;
    seen = state;
    if (!(state & kOpen)) continue;
    ++busy_;
    // Still the same job, and still open: its caller waits for this run to end before
    // it hands out another.
    if (state_.load() == state && part < parts_) job_(context_);
    --busy_;
  }
}

}  // namespace Ondrel::detail
