// Bytes per stored value of a full buffer, measured through the allocator.

#include <benchmark/benchmark.h>
#include <glibmm/init.h>
#include <malloc.h>

#include "values/values.hpp"

namespace {

std::size_t allocated_bytes() { return mallinfo2().uordblks; }

void Memory_FullBuffer(benchmark::State& state) {
  Glib::init();
  const int capacity = static_cast<int>(state.range(0));
  double bytes_per_value = 0;
  for (auto _ : state) {
    const std::size_t before = allocated_bytes();
    auto values = Ondrel::Values::create(capacity);
    for (int i = 0; i < capacity; ++i) values->add({static_cast<double>(i), static_cast<double>(i % 100)});
    bytes_per_value = static_cast<double>(allocated_bytes() - before) / capacity;
    benchmark::DoNotOptimize(values->last());
  }
  state.counters["bytes_per_value"] = bytes_per_value;
}
BENCHMARK(Memory_FullBuffer)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
