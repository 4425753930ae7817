#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include <glib.h>

#include <ondrel/core/worker_pool.hpp>

using Ondrel::detail::WorkerPool;

TEST(WorkerPool, RunsEveryRunOnceAndReturnsWhenAllAreDone) {
  for (const int workers : {0, 1, 3}) {
    WorkerPool pool(workers);
    EXPECT_EQ(pool.parts(), workers + 1);
    // Many jobs one after the other: a worker that missed a wake-up would hang or skip one.
    for (int round = 0; round < 2000; ++round) {
      const int runs = round % 9;  // none, fewer than the parts, many
      const int parts = round % 6;  // 0 and more than the pool has are clamped
      std::array<std::atomic<int>, 8> taken{};
      std::atomic<int> running{0}, overlapping{0};
      pool.share(runs, parts, [&](int run) {
        ++taken[static_cast<std::size_t>(run)];
        // Spread over the threads at once, never more of them than asked.
        if (running.fetch_add(1) + 1 > std::max(parts, 1)) ++overlapping;
        std::this_thread::yield();
        --running;
      });
      for (int run = 0; run < 8; ++run) {
        ASSERT_EQ(taken[static_cast<std::size_t>(run)].load(), run < runs ? 1 : 0)
            << workers << " workers, " << runs << " runs, " << parts << " parts, run " << run;
      }
      ASSERT_EQ(overlapping.load(), 0);
    }
  }
}

TEST(WorkerPool, SharesTheRunsWithItsWorkers) {
  WorkerPool pool(3);
  std::mutex mutex;
  std::set<std::thread::id> seen;
  for (int round = 0; round < 200 && seen.size() < 2; ++round) {
    pool.share(64, 4, [&](int) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        seen.insert(std::this_thread::get_id());
      }
      // Long enough a run for the workers to wake while the caller is still busy.
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
      while (std::chrono::steady_clock::now() < until) {
      }
    });
  }
  EXPECT_GT(seen.size(), 1u) << "the workers never took a run";
}

// The threads of this process, as the kernel lists them.
int threads_of_this_process() {
  GDir* tasks = g_dir_open("/proc/self/task", 0, nullptr);
  if (!tasks) return -1;
  int count = 0;
  while (g_dir_read_name(tasks)) ++count;
  g_dir_close(tasks);
  return count;
}

TEST(WorkerPool, StartsItsThreadsOnlyForAJobOfSeveralParts) {
  const int before = threads_of_this_process();
  if (before < 0) GTEST_SKIP() << "no /proc/self/task";
  WorkerPool pool(3);
  int runs = 0;
  pool.share(8, 1, [&](int) { ++runs; });
  pool.share(1, 4, [&](int) { ++runs; });
  EXPECT_EQ(threads_of_this_process(), before) << "a job of one part runs on the caller alone";
  std::atomic<int> shared_runs{0};
  pool.share(8, 2, [&](int) { ++shared_runs; });
  EXPECT_EQ(threads_of_this_process(), before + 3);
  EXPECT_EQ(runs, 9);
  EXPECT_EQ(shared_runs.load(), 8);
}

TEST(WorkerPool, TakesJobsFromSeveralThreadsOneAtATime) {
  WorkerPool pool(2);
  // Which job the runs in flight belong to: runs of two jobs must never be.
  std::mutex mutex;
  int in_flight = 0, in_flight_job = -1, overlapped = 0;
  std::atomic<int> runs_done{0}, next_job{0};
  std::array<std::thread, 3> callers;
  for (std::thread& caller : callers) {
    caller = std::thread([&] {
      for (int i = 0; i < 300; ++i) {
        const int job = next_job++;
        pool.share(6, 3, [&](int) {
          {
            std::lock_guard<std::mutex> lock(mutex);
            if (in_flight++ > 0 && in_flight_job != job) ++overlapped;
            in_flight_job = job;
          }
          ++runs_done;
          std::this_thread::yield();
          std::lock_guard<std::mutex> lock(mutex);
          --in_flight;
        });
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(runs_done.load(), 3 * 300 * 6);
  EXPECT_EQ(overlapped, 0);
}
