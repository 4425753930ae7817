// The cost of one frame: Chart::render of four series against the bare Cairo calls that
// draw the same projected points, for every renderer kind and 1,000 to 1,000,000 values
// per serie; and the frame whose buffer has mostly scrolled out past the left edge.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "scene.hpp"

namespace {

using Bench::Kind;
using Bench::Scene;

// Building a scene of millions of values takes longer than drawing it, and the cases run
// in random order (scripts/bench.sh interleaves their repetitions, so that the drift of
// these machines' speed over minutes falls on all of them alike): every scene is kept.
Scene& scene_for(Kind kind, std::size_t size, double visible_share) {
  static std::map<std::tuple<Kind, std::size_t, double>, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& scene = scenes[std::make_tuple(kind, size, visible_share)];
  if (!scene) scene = std::make_unique<Scene>(kind, size, visible_share);
  return *scene;
}

void frame(benchmark::State& state, Kind kind, std::size_t size, double visible_share) {
  Scene& scene = scene_for(kind, size, visible_share);
  for (auto _ : state) {
    scene.keep_in_place(state);
    scene.render_chart();
  }
  state.counters["points"] = static_cast<double>(scene.drawn_points());
}

void frame_baseline(benchmark::State& state, Kind kind, std::size_t size) {
  Scene& scene = scene_for(kind, size, 1.0);
  for (auto _ : state) scene.render_baseline();
  state.counters["points"] = static_cast<double>(scene.drawn_points());
}

// A frame of a million values per serie takes seconds: one iteration is enough.
double min_time(std::size_t size) { return size >= 1'000'000 ? 0.1 : 0.3; }

// Cairo's own fill of N bars standing on the bottom edge grows faster than N (every bar
// is active on the bottom rows): 100,000 bars per serie take most of a minute, a million
// would take most of an hour. Those sizes get fewer repetitions, or none.
bool measured(Kind kind, std::size_t size) { return kind != Kind::BAR || size <= 100'000; }
int repetitions(Kind kind, std::size_t size) { return kind == Kind::BAR && size >= 100'000 ? 3 : 0; }

benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* case_, Kind kind, std::size_t size) {
  case_->Unit(benchmark::kMillisecond)->MinTime(min_time(size))->UseRealTime();
  if (repetitions(kind, size) > 0) case_->Repetitions(repetitions(kind, size));
  return case_;
}

int register_frames() {
  constexpr Kind kinds[] = {Kind::LINE, Kind::LINE_AREA, Kind::SMOOTH_LINE, Kind::SMOOTH_LINE_AREA, Kind::BAR};
  constexpr std::size_t sizes[] = {1'000, 10'000, 100'000, 1'000'000};
  for (const Kind kind : kinds) {
    const std::string name = Bench::kind_name(kind);
    for (const std::size_t size : sizes) {
      if (!measured(kind, size)) continue;
      const std::string suffix = "/" + name + "/" + std::to_string(size);
      configure(benchmark::RegisterBenchmark(("Frame" + suffix).c_str(), frame, kind, size, 1.0), kind, size);
      configure(benchmark::RegisterBenchmark(("Frame_Baseline" + suffix).c_str(), frame_baseline, kind, size), kind,
                size);
      // Compared with the full frame of the same size.
      if (size != 100'000) continue;
      configure(benchmark::RegisterBenchmark(("Frame_Scrolled" + suffix).c_str(), frame, kind, size, 0.1), kind,
                10'000);
    }
  }
  return 0;
}

const int registered = register_frames();

}  // namespace
