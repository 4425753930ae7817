#pragma once

#include <glib.h>

#include <cstdint>
#include <mutex>

namespace Ondrel::detail {

/// The CPU's free-running time-stamp counter, or 0 where the build has none.
inline uint64_t read_counter() {
#if defined(__x86_64__)
  return __builtin_ia32_rdtsc();
#else
  return 0;
#endif
}

/// The counter read just before and just after the wall clock, and the wall clock in
/// microseconds since the epoch.
struct CounterReading {
  uint64_t before = 0;
  uint64_t after = 0;
  int64_t micros = 0;
};

/// The rate of the counter against the wall clock, learnt from readings of both.
///
/// Trusted once two spans of at least `kSpanMicros` agree; a reading the trusted rate does
/// not predict (the counter went back or changed pace, the wall clock stepped) withdraws
/// the trust and the learning starts over. Learns nothing where the counter does not run
/// at a constant rate that the kernel keeps time with. Safe to share between threads.
class CounterRate {
public:
  /// How long a span of readings must be before it gives a rate.
  static constexpr int64_t kSpanMicros = 10'000;

  /// Usable when the CPU's counter is invariant and the kernel's clock source is that counter.
  CounterRate();
  /// As `CounterRate()`, usable only when `usable` too.
  explicit CounterRate(bool usable);

  /// Whether this machine's counter can be learnt at all.
  bool is_usable() const { return usable_; }
  /// The rate every clock of the process learns into.
  static CounterRate& shared();

  /// Learns from `reading`, and returns the trusted counts per microsecond, or 0 while
  /// there is none. A reading whose two counter values lie far apart is not learnt from.
  double learn(const CounterReading& reading);

private:
  bool predicts(int64_t counts, int64_t micros) const;
  void start_over(const CounterReading& reading);

  const bool usable_;
  std::mutex mutex_;
  bool anchored_ = false;
  CounterReading anchor_;
  double measured_ = 0;  // counts per microsecond over the last span, trusted or not
  double trusted_ = 0;
};

/// The wall clock in whole milliseconds since the epoch, `wall() / 1000` truncated, for a
/// caller that asks far more often than it changes.
///
/// After a reading of the wall clock, the counter tells for a short span, ending well
/// before the next millisecond boundary, that the answer still holds; a counter outside
/// that span (past it, or back before its start) reads the wall clock again. So a step of
/// the wall clock is followed within `kLongestSpanMicros`, and a change of its pace by up
/// to a tenth (a time daemon's fastest slew) never carries an answer past a boundary.
/// Not synchronised: one clock per thread that uses it.
class MillisecondClock {
public:
  /// The longest the counter answers for the wall clock before it is read again.
  static constexpr int64_t kLongestSpanMicros = 200;

  /// Reads `wall` (microseconds since the epoch) and learns into `rate`, which must outlive the clock.
  explicit MillisecondClock(gint64 (*wall)() = g_get_real_time, CounterRate& rate = CounterRate::shared())
      : wall_(wall), rate_(&rate) {}

  /// The current time in milliseconds since the epoch.
  int64_t now() {
    if (read_counter() - span_start_ < span_length_) return millisecond_;
    return read();
  }

private:
  int64_t read();

  // Counter values in [span_start_, span_start_ + span_length_) lie before the next boundary.
  uint64_t span_start_ = 0;
  uint64_t span_length_ = 0;
  int64_t millisecond_ = 0;
  gint64 (*wall_)();
  CounterRate* rate_;
};

}  // namespace Ondrel::detail
