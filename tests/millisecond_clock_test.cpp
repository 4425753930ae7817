#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include <ondrel/values/millisecond_clock.hpp>

using Ondrel::detail::CounterRate;
using Ondrel::detail::CounterReading;
using Ondrel::detail::MillisecondClock;

namespace {

// A wall clock that only the test sets: the monotonic clock, moved to the epoch. The
// machine's own wall clock may be set or slewed by a time daemon while a test runs.
gint64 steady_wall() {
  static const gint64 epoch_offset = g_get_real_time() - g_get_monotonic_time();
  return g_get_monotonic_time() + epoch_offset;
}

// The steady wall clock as the test sets it: stepped by `step_micros`, and running at
// `pace` from `paced_from` on.
std::atomic<int64_t> step_micros{0};
std::atomic<int64_t> paced_from{0};
std::atomic<double> pace{1};

gint64 set_wall() {
  const gint64 now = steady_wall();
  const double slewed = static_cast<double>(now - paced_from.load()) * (pace.load() - 1);
  return now + step_micros.load() + static_cast<gint64>(slewed);
}

// The set wall clock, counting how often the clock reads it.
std::atomic<int64_t> wall_reads{0};

gint64 counted_wall() {
  ++wall_reads;
  return set_wall();
}

struct SetWall : ::testing::Test {
  void SetUp() override {
    step_micros = 0;
    pace = 1;
    wall_reads = 0;
  }
};

// Asks `clock` for `micros` of steady time, each answer between readings of the set wall
// clock taken around it; returns how often it answered.
int64_t expect_agreement(MillisecondClock& clock, int64_t micros) {
  int64_t calls = 0;
  int64_t wrong = 0;
  const int64_t end = steady_wall() + micros;
  while (steady_wall() < end) {
    const int64_t before = set_wall() / 1000;
    const int64_t answer = clock.now();
    const int64_t after = set_wall() / 1000;
    if (answer < before || answer > after) ++wrong;
    ++calls;
  }
  EXPECT_EQ(wrong, 0) << "of " << calls << " answers";
  return calls;
}

constexpr double kPerMicro = 2500;
constexpr int64_t kSpan = CounterRate::kSpanMicros;

// A reading at `micros` of a counter at `count`, read closely around the wall clock.
CounterReading reading(int64_t micros, uint64_t count) { return {count, count + 100, micros}; }

// A reading at `micros` of a counter that runs at kPerMicro.
CounterReading steady(int64_t micros) {
  return reading(micros, 1'000'000 + static_cast<uint64_t>(static_cast<double>(micros) * kPerMicro));
}

// A rate that trusts kPerMicro, learnt from readings two spans apart.
void learn_steady(CounterRate& rate) {
  for (const int64_t at : {int64_t{0}, kSpan, 2 * kSpan}) rate.learn(steady(at));
}

}  // namespace

TEST_F(SetWall, AnswersAsTheWallClockAcrossManyBoundaries) {
  CounterRate rate;
  MillisecondClock clock(counted_wall, rate);
  // Long enough to learn the rate, then hundreds of boundaries read through the counter.
  expect_agreement(clock, 300'000);
}

TEST_F(SetWall, ReadsTheWallClockRarelyOnceTheRateIsKnown) {
  CounterRate rate;
  if (!rate.is_usable()) GTEST_SKIP() << "no invariant counter that the kernel keeps time with";
  MillisecondClock clock(counted_wall, rate);
  expect_agreement(clock, 3 * CounterRate::kSpanMicros);
  wall_reads = 0;
  const int64_t calls = expect_agreement(clock, 100'000);
  EXPECT_LT(wall_reads.load() * 4, calls);
}

TEST_F(SetWall, ReadsTheWallClockEveryTimeWithoutAUsableCounter) {
  CounterRate rate(false);
  EXPECT_FALSE(rate.is_usable());
  MillisecondClock clock(counted_wall, rate);
  const int64_t calls = expect_agreement(clock, 30'000);
  EXPECT_EQ(wall_reads.load(), calls);
}

TEST_F(SetWall, FollowsAStepOfTheWallClockWithinItsLongestSpan) {
  // The span the counter answers for, measured by a wall clock the rate may be a little off from.
  constexpr int64_t kFollowMicros = MillisecondClock::kLongestSpanMicros + 10;
  for (const int64_t step : {int64_t{-5'000'000}, int64_t{-1'000}, int64_t{50}, int64_t{1'000},
                             int64_t{3'600'000'000}}) {
    step_micros = 0;
    CounterRate rate;
    MillisecondClock clock(counted_wall, rate);
    expect_agreement(clock, 3 * CounterRate::kSpanMicros);

    step_micros = step;
    const int64_t stepped_at = steady_wall();
    int64_t late = 0;
    int64_t wrong = 0;
    for (int64_t now = stepped_at; now < stepped_at + 5'000; now = steady_wall()) {
      const int64_t answer = clock.now();
      const int64_t after = steady_wall();
      const bool stepped = answer >= (now + step) / 1000 && answer <= (after + step) / 1000;
      const bool unstepped = answer >= now / 1000 && answer <= after / 1000;
      if (!stepped && !(unstepped && now < stepped_at + kFollowMicros)) ++wrong;
      if (!stepped && now >= stepped_at + kFollowMicros) ++late;
    }
    EXPECT_EQ(wrong, 0) << step;
    EXPECT_EQ(late, 0) << step;
    // And it goes on answering right with the stepped clock while it learns the rate again.
    expect_agreement(clock, 3 * CounterRate::kSpanMicros);
  }
}

TEST_F(SetWall, KeepsToTheWallClockThroughAChangeOfItsPace) {
  // A time daemon slews by up to about a twelfth. Changed early in a millisecond, where a
  // span could reach furthest towards the next boundary.
  for (const double new_pace : {1.08, 0.92}) {
    SetUp();
    CounterRate rate;
    MillisecondClock clock(counted_wall, rate);
    expect_agreement(clock, 3 * CounterRate::kSpanMicros);
    while (set_wall() % 1000 < 40 || set_wall() % 1000 >= 100) clock.now();
    paced_from = steady_wall();
    pace = new_pace;
    // Before it finds that its rate no longer holds, and while it learns the new one.
    expect_agreement(clock, 3 * CounterRate::kSpanMicros);
  }
}

TEST(CounterRate, TrustsARateOnlyOnceTwoSpansAgree) {
  CounterRate rate;
  if (!rate.is_usable()) GTEST_SKIP() << "no invariant counter that the kernel keeps time with";
  EXPECT_EQ(rate.learn(steady(0)), 0);
  EXPECT_EQ(rate.learn(steady(kSpan / 2)), 0);
  EXPECT_EQ(rate.learn(steady(kSpan)), 0) << "one span says nothing yet";
  EXPECT_DOUBLE_EQ(rate.learn(steady(2 * kSpan)), kPerMicro);
  EXPECT_DOUBLE_EQ(rate.learn(steady(2 * kSpan + 300)), kPerMicro);
}

TEST(CounterRate, WithdrawsTheRateOnAnythingItDoesNotPredict) {
  const uint64_t last = steady(2 * kSpan).before;
  struct Case {
    const char* what;
    CounterReading odd;
  };
  const Case cases[] = {
      {"the counter went back", reading(2 * kSpan + 1'000, 500)},
      {"the wall clock went back", reading(kSpan, last + 1'000 * 2500)},
      {"the wall clock stepped ahead", reading(2 * kSpan + 1'000'000, last + 1'000 * 2500)},
      {"the counter slowed down", reading(2 * kSpan + 1'000, last + 1'000 * 2500 / 2)},
      {"the counter sped up", reading(2 * kSpan + 1'000, last + 1'010 * 2500)},
  };
  for (const Case& c : cases) {
    CounterRate rate;
    if (!rate.is_usable()) GTEST_SKIP() << "no invariant counter that the kernel keeps time with";
    learn_steady(rate);
    ASSERT_DOUBLE_EQ(rate.learn(steady(2 * kSpan + 10)), kPerMicro) << c.what;
    EXPECT_EQ(rate.learn(c.odd), 0) << c.what;
    // Learning starts over from the odd reading: a span later there is still no rate.
    const CounterReading later = reading(c.odd.micros + kSpan, c.odd.before + kSpan * 2500);
    EXPECT_EQ(rate.learn(later), 0) << c.what;
  }
}

TEST(CounterRate, LearnsNothingFromAReadingInterruptedBetweenItsCounts) {
  CounterRate rate;
  if (!rate.is_usable()) GTEST_SKIP() << "no invariant counter that the kernel keeps time with";
  learn_steady(rate);
  CounterReading interrupted = reading(2 * kSpan + 10, steady(2 * kSpan).before);
  interrupted.after += 1'000'000;
  EXPECT_EQ(rate.learn(interrupted), 0);
  EXPECT_DOUBLE_EQ(rate.learn(steady(2 * kSpan + 20)), kPerMicro) << "and keeps what it knew";
}
