#include <ondrel/values/millisecond_clock.hpp>

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace Ondrel::detail {

namespace {

// A reading whose counter values lie further apart was interrupted between them.
constexpr uint64_t kCloseCounts = 2048;
// Two rates agree, and a rate predicts a span, within this fraction; the wall clock's
// own slew stays below half of it.
constexpr double kTolerance = 1e-3;
// What a span's prediction may miss by besides the tolerance: the microsecond truncation
// of both readings and the counts between each counter value and its wall clock.
constexpr double kJitterMicros = 4;
// A span ends at least this long before the millisecond boundary: a tenth of the longest
// span, far more than the rate's tolerance and the wall clock's truncation account for.
constexpr int64_t kMarginMicros = MillisecondClock::kLongestSpanMicros / 10;

// The counter runs at a constant rate in every power state, and the kernel trusts it
// enough to keep time with it (it switches away from a counter it finds unstable).
bool counter_is_invariant() {
#if defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0x80000007, &eax, &ebx, &ecx, &edx) || (edx & (1u << 8)) == 0) return false;
  gchar* source = nullptr;
  if (!g_file_get_contents("/sys/devices/system/clocksource/clocksource0/current_clocksource", &source, nullptr,
                           nullptr)) {
    return false;
  }
  const bool kept_by_kernel = g_strcmp0(g_strstrip(source), "tsc") == 0;
  g_free(source);
  return kept_by_kernel;
#else
  return false;
#endif
}

}  // namespace

CounterRate::CounterRate() : CounterRate(true) {}

CounterRate::CounterRate(bool usable) : usable_(usable && counter_is_invariant()) {}

CounterRate& CounterRate::shared() {
  // Never destroyed: a serie may still take values while the program's statics go.
  static CounterRate* const rate = new CounterRate();
  return *rate;
}

double CounterRate::learn(const CounterReading& reading) {
  if (!usable_ || reading.after - reading.before > kCloseCounts) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!anchored_) {
    start_over(reading);
    return 0;
  }
  const int64_t micros = reading.micros - anchor_.micros;
  const int64_t counts = static_cast<int64_t>(reading.before - anchor_.before);
  if (micros < 0 || counts < 0 || (trusted_ > 0 && !predicts(counts, micros))) {
    start_over(reading);
    return 0;
  }
  if (micros >= kSpanMicros) {
    const double measured = static_cast<double>(counts) / static_cast<double>(micros);
    const bool agrees = measured_ > 0 && std::abs(measured - measured_) <= kTolerance * measured_;
    trusted_ = agrees ? measured : 0;
    measured_ = measured;
    anchor_ = reading;
  }
  return trusted_;
}

bool CounterRate::predicts(int64_t counts, int64_t micros) const {
  const double expected = static_cast<double>(counts) / trusted_;
  return std::abs(expected - static_cast<double>(micros)) <= kTolerance * static_cast<double>(micros) + kJitterMicros;
}

void CounterRate::start_over(const CounterReading& reading) {
  anchored_ = true;
  anchor_ = reading;
  measured_ = 0;
  trusted_ = 0;
}

int64_t MillisecondClock::read() {
  CounterReading reading;
  reading.before = read_counter();
  reading.micros = wall_();
  reading.after = read_counter();
  millisecond_ = reading.micros / 1000;
  span_length_ = 0;
  if (reading.micros < 0) return millisecond_;
  const int64_t left = std::min(1000 - reading.micros % 1000 - kMarginMicros, kLongestSpanMicros);
  if (left <= 0) return millisecond_;
  const double per_micro = rate_->learn(reading);
  // Counted from before the wall clock was read, so the span ends early rather than late;
  // it starts after, so that no earlier counter value falls in it.
  const uint64_t end = reading.before + static_cast<uint64_t>(static_cast<double>(left) * per_micro);
  if (end > reading.after) {
    span_start_ = reading.after;
    span_length_ = end - reading.after;
  }
  return millisecond_;
}

}  // namespace Ondrel::detail
