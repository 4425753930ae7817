#include <ondrel/core/worker_pool.hpp>

#include <algorithm>
#include <system_error>

namespace Ondrel::detail {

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
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    context_ = context;
    parts_ = parts;
    open_ = true;
    ++generation_;
  }
  wake_.notify_all();
  job(context);
  // Every run is taken: a worker still asleep has nothing left to do.
  std::unique_lock<std::mutex> lock(mutex_);
  open_ = false;
  done_.wait(lock, [this] { return busy_ == 0; });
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

void WorkerPool::serve(int part) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    if (!open_ || part >= parts_) continue;
    const Job job = job_;
    void* const context = context_;
    ++busy_;
    lock.unlock();
    job(context);
    lock.lock();
    if (--busy_ == 0 && !open_) done_.notify_one();
  }
}

}  // namespace Ondrel::detail
