#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Ondrel::detail {

/// Threads that share the runs of a job with the thread that asks for it: a frame's scan
/// of a million values is bound by how fast one core reads memory, and the pixels of a
/// filled serie by how fast one core blends them. Any thread may ask; a job waits for the
/// one before to end. Asking costs no allocation.
class WorkerPool {
public:
  /// A pool of `workers` threads beside the caller's own, started on its first job of
  /// more than one part: a program that never paints a large frame starts none.
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// The process's pool: a worker for each further core, up to three, beyond which the
  /// memory is read no faster. Never destroyed: a chart may still draw while the
  /// program's statics go.
  static WorkerPool& shared();

  /// The most parts a job can be split into: the workers and the caller.
  int parts() const { return wanted_ + 1; }

  /// Calls `each(run)` once for every run from 0 to `runs` - 1 and returns once all are
  /// done, on the calling thread and on up to `parts` - 1 workers (fewer where the system
  /// would not start as many threads). Each takes the next run left, so a worker that
  /// wakes late takes fewer, and one that wakes after the last is taken takes none: the
  /// caller never waits for a worker to wake. `each` must not throw.
  template <typename Each>
  void share(int runs, int parts, Each&& each) {
    if (runs <= 0) return;
    struct Context {
      Each& each;
      const int runs;
      std::atomic<int> next{0};
    } context{each, runs};
    run([](void* shared) {
          Context& job = *static_cast<Context*>(shared);
          for (int at = job.next++; at < job.runs; at = job.next++) job.each(at);
        },
        &context, parts < runs ? parts : runs);
  }

private:
  using Job = void (*)(void* context);

  /// How long a worker watches for the next job before it sleeps: the jobs of one
  /// serie's paint follow each other within that, and a sleeping thread takes tens of
  /// microseconds to wake. Longer would keep cores busy between the series.
  static constexpr int kWatchMicros = 100;

  /// Runs `job` on the caller and on the workers, up to `parts` in all, that take it up
  /// before the caller's own run of it returns.
  void run(Job job, void* context, int parts);
  void start_workers();
  void serve(int part);
  /// Waits for a job other than `seen` (of `state_`), watching first, then asleep;
  /// returns it, or nothing once the pool stops.
  uint64_t next_job(uint64_t seen);

  const int wanted_;  // workers
  bool started_ = false;
  std::mutex running_;  // held by the caller of a job for its whole run

  // The job handed out: written by its caller while no worker runs one.
  Job job_ = nullptr;
  void* context_ = nullptr;
  int parts_ = 0;
  // Twice the job's number, plus one while workers may still take it up; a worker runs
  // it only while it is the same, counted in `busy_`.
  std::atomic<uint64_t> state_{0};
  std::atomic<int> busy_{0};

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_;
  int sleeping_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace Ondrel::detail
