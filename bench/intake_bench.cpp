// Values taken in per second: Chart::add_value into registered series (stamp, buffer and
// its bounds, "value-added", the value axis), against a bare push into a ring buffer of
// the same capacity; and the stamp alone: the millisecond clock every value reads, and
// the wall clock that it reads about once a millisecond.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <vector>

#include <ondrel.hpp>
#include <ondrel/values/millisecond_clock.hpp>

namespace {

constexpr int kCapacity = 100'000;

// Wanders inside a fixed range, so that after the first pass no bound widens any more.
double next_value(double value) { return value < 99.5 ? value + 0.5 : 0.0; }

void Intake(benchmark::State& state) {
  if (!gdk_display_get_default()) {
    state.SkipWithError("no display: the chart is a widget");
    return;
  }
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  Ondrel::Chart chart(Ondrel::Config::create());
  std::vector<Glib::RefPtr<Ondrel::Serie>> series;
  for (std::size_t s = 0; s < count; ++s) {
    series.push_back(Ondrel::Serie::create("serie", Ondrel::Line::create(Ondrel::Values::create(kCapacity))));
    chart.add_serie(series.back());
  }
  std::size_t at = 0;
  double value = 0;
  for (auto _ : state) {
    chart.add_value(series[at], value);
    benchmark::ClobberMemory();
    if (++at == count) at = 0;
    value = next_value(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Intake)->Arg(1)->Arg(10);

// The floor: a preallocated ring of the same capacity, no stamp, no bounds, no signal.
class Ring {
public:
  Ring() : slots_(kCapacity) {}
  void push(const Ondrel::TimestampedValue& value) {
    slots_[next_] = value;
    if (++next_ == slots_.size()) next_ = 0;
    if (count_ < slots_.size()) ++count_;
  }

private:
  std::vector<Ondrel::TimestampedValue> slots_;
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

void Intake_Baseline(benchmark::State& state) {
  std::vector<Ring> rings(static_cast<std::size_t>(state.range(0)));
  std::size_t at = 0;
  double value = 0;
  double stamp = 0;
  for (auto _ : state) {
    rings[at].push({stamp, value});
    benchmark::ClobberMemory();
    if (++at == rings.size()) at = 0;
    value = next_value(value);
    stamp += 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Intake_Baseline)->Arg(1)->Arg(10);

// The stamp's share of Chart::add_value: one reading of the clock the serie stamps with.
void Intake_Clock(benchmark::State& state) {
  Ondrel::detail::MillisecondClock clock;
  for (auto _ : state) benchmark::DoNotOptimize(clock.now());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Intake_Clock)->Arg(1);

// What every value paid for its stamp before: one reading of GLib's wall clock.
void Intake_WallClock(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_get_real_time());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Intake_WallClock)->Arg(1);

}  // namespace
