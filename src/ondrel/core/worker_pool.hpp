#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Ondrel::detail {

/// Threads that take parts of a job beside the thread that asks for it: a frame's scan of
/// a million values is bound by how fast one core reads memory, and a few cores together
/// read it about twice as fast. Any thread may ask; a job of several parts waits for the
/// one before to end, and `run` returns once its own has. Asking costs no allocation.
class WorkerPool {
public:
  /// A part of a job: `part` of `parts`, with the caller's `context`. It must not throw.
  using Job = void (*)(void* context, int part, int parts);

  /// A pool of `workers` threads beside the caller's own, started on its first job of
  /// more than one part: a chart that never draws that many values starts none.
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
  /// Runs `job` for parts 0 .. `parts` - 1 (at most `parts()`, and fewer where the system
  /// would not start as many threads), part 0 on the calling thread and the others on
  /// the workers, and returns once all are done.
  void run(Job job, void* context, int parts);

private:
  void start_workers();
  void serve(int part);

  const int wanted_;  // workers
  bool started_ = false;

  std::mutex running_;  // held by the caller of a job for its whole run
  std::mutex mutex_;    // guards what follows
  std::condition_variable wake_;
  std::condition_variable done_;
  Job job_ = nullptr;
  void* context_ = nullptr;
  int parts_ = 0;
  uint64_t generation_ = 0;  // of the last job handed out
  int pending_ = 0;          // its parts the workers have not finished
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace Ondrel::detail
