// Bytes per stored value of a full buffer of a registered serie, measured through the allocator.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <malloc.h>

#include <ondrel.hpp>

namespace {

// In use on the heap and in chunks of their own mapping, which large buffers get.
std::size_t allocated_bytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void Memory_FullBuffer(benchmark::State& state) {
  if (!gdk_display_get_default()) {
    state.SkipWithError("no display: the chart is a widget");
    return;
  }
  const int capacity = static_cast<int>(state.range(0));
  double bytes_per_value = 0;
  for (auto _ : state) {
    const std::size_t before = allocated_bytes();
    {
      Ondrel::Chart chart(Ondrel::Config::create());
      const Glib::RefPtr<Ondrel::Serie> serie =
          Ondrel::Serie::create("serie", Ondrel::Line::create(Ondrel::Values::create(capacity)));
      chart.add_serie(serie);
      for (int i = 0; i < capacity; ++i) chart.add_value(serie, i % 100);
      bytes_per_value = static_cast<double>(allocated_bytes() - before) / capacity;
      benchmark::DoNotOptimize(serie->get_values()->last());
    }
  }
  state.counters["bytes_per_value"] = bytes_per_value;
}
BENCHMARK(Memory_FullBuffer)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
