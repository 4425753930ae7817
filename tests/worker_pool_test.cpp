#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include <glib.h>

#include <ondrel/core/worker_pool.hpp>

using Ondrel::detail::WorkerPool;

namespace {

// What the parts of one job saw.
struct Tally {
  std::array<std::atomic<int>, 8> runs{};  // per part
  std::atomic<int> told_parts{0};          // parts != what each part was told, counted
  std::thread::id caller;
  std::atomic<bool> part_zero_on_caller{false};
};

void count_part(void* context, int part, int parts) {
  Tally& tally = *static_cast<Tally*>(context);
  ++tally.runs[static_cast<std::size_t>(part)];
  if (part == 0) tally.part_zero_on_caller = std::this_thread::get_id() == tally.caller;
  tally.told_parts += parts;
}

}  // namespace

TEST(WorkerPool, RunsEveryPartOnceAndReturnsWhenAllAreDone) {
  for (const int workers : {0, 1, 3}) {
    WorkerPool pool(workers);
    EXPECT_EQ(pool.parts(), workers + 1);
    // Many jobs one after the other: a worker that missed a wake-up would hang or skip one.
    for (int round = 0; round < 2000; ++round) {
      const int asked = round % 6;  // 0 and more than the pool has are clamped
      const int parts = std::clamp(asked, 1, pool.parts());
      Tally tally;
      tally.caller = std::this_thread::get_id();
      pool.run(&count_part, &tally, asked);
      for (int part = 0; part < 8; ++part) {
        ASSERT_EQ(tally.runs[static_cast<std::size_t>(part)].load(), part < parts ? 1 : 0)
            << workers << " workers, " << asked << " parts asked, part " << part;
      }
      ASSERT_EQ(tally.told_parts.load(), parts * parts);
      ASSERT_TRUE(tally.part_zero_on_caller.load());
    }
  }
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
  Tally tally;
  tally.caller = std::this_thread::get_id();
  pool.run(&count_part, &tally, 1);
  EXPECT_EQ(threads_of_this_process(), before) << "a job of one part runs on the caller alone";
  pool.run(&count_part, &tally, 2);
  EXPECT_EQ(threads_of_this_process(), before + 3);
  EXPECT_EQ(tally.runs[1].load(), 1);
}

TEST(WorkerPool, TakesJobsFromSeveralThreadsOneAtATime) {
  WorkerPool pool(2);
  std::atomic<int> running{0}, overlapped{0}, parts_run{0};
  struct Context {
    std::atomic<int>* running;
    std::atomic<int>* overlapped;
    std::atomic<int>* parts_run;
  } context{&running, &overlapped, &parts_run};
  const WorkerPool::Job job = [](void* c, int part, int) {
    auto& ctx = *static_cast<Context*>(c);
    if (part == 0 && ctx.running->fetch_add(1) != 0) ++*ctx.overlapped;
    ++*ctx.parts_run;
    std::this_thread::yield();
    if (part == 0) --*ctx.running;
  };
  std::array<std::thread, 3> callers;
  for (std::thread& caller : callers) {
    caller = std::thread([&] {
      for (int i = 0; i < 300; ++i) pool.run(job, &context, 3);
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(parts_run.load(), 3 * 300 * 3);
  EXPECT_EQ(overlapped.load(), 0);
}
