#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include <ondrel/values/millisecond_clock.hpp>

using Ondrel::detail::CounterRate;
using Ondrel::detail::CounterReading;
using Ondrel::detail::MillisecondClock;

namespace {

// A wall clock the test can step, and that counts how often it is read.
std::atomic<int64_t> step_micros{0};
std::atomic<int64_t> wall_reads{0};

gint64 stepped_wall() {
  ++wall_reads;
  return g_get_real_time() + step_micros.load();
}

struct SteppedWall : ::testing::Test {
  void SetUp() override {
    step_micros = 0;
    wall_reads = 0;
  }
};

// Asks `clock` for `micros` of real time, each answer between wall readings taken around
// it (with the wall's step); returns how often it answered.
int64_t expect_agreement(MillisecondClock& clock, int64_t micros, int64_t step = 0) {
  int64_t calls = 0;
  int64_t wrong = 0;
  const int64_t end = g_get_real_time() + micros;
  for (int64_t now = g_get_real_time(); now < end; now = g_get_real_time()) {
    const int64_t before = (now + step) / 1000;
    const int64_t answer = clock.now();
    const int64_t after = (g_get_real_time() + step) / 1000;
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

TEST(MillisecondClock, AnswersAsTheWallClockAcrossManyBoundaries) {
  CounterRate rate;
  MillisecondClock clock(g_get_real_time, rate);
  // Long enough to learn the rate, then hundreds of boundaries read through the counter.
  expect_agreement(clock, 300'000);
}

TEST_F(SteppedWall, ReadsTheWallClockRarelyOnceTheRateIsKnown) {
  CounterRate rate;
  if (!rate.is_usable()) GTEST_SKIP() << "no invariant counter that the kernel keeps time with";
  MillisecondClock clock(stepped_wall, rate);
  expect_agreement(clock, 3 * CounterRate::kSpanMicros);
  wall_reads = 0;
  const int64_t calls = expect_agreement(clock, 100'000);
  EXPECT_LT(wall_reads.load() * 4, calls);
}

TEST_F(SteppedWall, ReadsTheWallClockEveryTimeWithoutAUsableCounter) {
  CounterRate rate(false);
  EXPECT_FALSE(rate.is_usable());
  MillisecondClock clock(stepped_wall, rate);
  const int64_t calls = expect_agreement(clock, 30'000);
  EXPECT_EQ(wall_reads.load(), calls);
}

TEST_F(SteppedWall, FollowsAStepOfTheWallClockWithinAMillisecond) {
  for (const int64_t step : {int64_t{-5'000'000}, int64_t{-1'000}, int64_t{1'000}, int64_t{3'600'000'000}}) {
    step_micros = 0;
    CounterRate rate;
    MillisecondClock clock(stepped_wall, rate);
    expect_agreement(clock, 3 * CounterRate::kSpanMicros);

    step_micros = step;
    const int64_t stepped_at = g_get_real_time();
    int64_t late = 0;
    int64_t wrong = 0;
    for (int64_t now = stepped_at; now < stepped_at + 5'000; now = g_get_real_time()) {
      const int64_t answer = clock.now();
      const int64_t after = g_get_real_time();
      const bool stepped = answer >= (now + step) / 1000 && answer <= (after + step) / 1000;
      const bool unstepped = answer >= now / 1000 && answer <= after / 1000;
      if (!stepped && !(unstepped && now < stepped_at + 1'000)) ++wrong;
      if (!stepped && now >= stepped_at + 1'000) ++late;
    }
    EXPECT_EQ(wrong, 0) << step;
    EXPECT_EQ(late, 0) << step;
    // And it goes on answering right with the stepped clock while it learns the rate again.
    expect_agreement(clock, 3 * CounterRate::kSpanMicros, step);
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
