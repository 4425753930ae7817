// The cost of one frame: Chart::render of four series through the fast path against the
// same frame through exact Cairo paths, for every renderer kind, both workloads and 1,000
// to 1,000,000 values per serie, with how far the two pictures differ; the frame whose
// buffer has mostly scrolled out past the left edge; and a live chart taking 100 values
// per serie before each frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "scene.hpp"

namespace {

using Bench::Kind;
using Bench::LiveScene;
using Bench::Scene;
using Bench::Workload;

// A frame slower than this is not measured: its repetitions would take most of an hour.
constexpr double kLongestFrame = 5;  // seconds

// Building a scene of millions of values takes longer than drawing it, and the cases run
// in random order (scripts/bench.sh interleaves their repetitions, so that the drift of
// these machines' speed over minutes falls on all of them alike): every scene is kept.
Scene& scene_for(Kind kind, Workload workload, std::size_t size, double visible_share) {
  static std::map<std::tuple<Kind, Workload, std::size_t, double>, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& scene = scenes[std::make_tuple(kind, workload, size, visible_share)];
  if (!scene) scene = std::make_unique<Scene>(kind, workload, size, visible_share);
  return *scene;
}

// Exact Cairo paths of the noisy workload cost seconds per frame from 100,000 values per
// serie on (a minute for bars), and of a million values most of a minute for every kind.
bool exact_measured(Kind kind, Workload workload, std::size_t size) {
  if (size >= 1'000'000) return workload == Workload::SMOOTH && kind != Kind::BAR;
  return size < 100'000 || kind != Kind::BAR;
}

// Seconds one frame takes, measured once. A frame ten times smaller that takes more than a
// tenth of the limit rules a case out without drawing it: a million banded noisy values
// would take hours.
double seconds_per_frame(Kind kind, Workload workload, std::size_t size, double visible_share, bool exact_paths) {
  static std::map<std::tuple<Kind, Workload, std::size_t, double, bool>, double> measured;
  const auto key = std::make_tuple(kind, workload, size, visible_share, exact_paths);
  const auto found = measured.find(key);
  if (found != measured.end()) return found->second;
  double seconds = HUGE_VAL;
  if (size <= 1'000 || seconds_per_frame(kind, workload, size / 10, 1.0, exact_paths) * 10 <= kLongestFrame) {
    seconds = scene_for(kind, workload, size, visible_share).seconds_per_frame(exact_paths);
  }
  measured[key] = seconds;
  return seconds;
}

void frame(benchmark::State& state, Kind kind, Workload workload, std::size_t size, double visible_share,
           bool exact_paths) {
  if (seconds_per_frame(kind, workload, size, visible_share, exact_paths) > kLongestFrame) {
    state.SkipWithError("a frame takes longer than 5 s");
    return;
  }
  Scene& scene = scene_for(kind, workload, size, visible_share);
  for (auto _ : state) scene.render(exact_paths);
  state.counters["points"] = static_cast<double>(scene.drawn_points());
  if (exact_paths || visible_share < 1 || !exact_measured(kind, workload, size) ||
      seconds_per_frame(kind, workload, size, 1.0, true) > kLongestFrame) {
    return;
  }
  static std::map<std::tuple<Kind, Workload, std::size_t>, Bench::Fidelity> measured;
  const auto key = std::make_tuple(kind, workload, size);
  if (!measured.count(key)) measured[key] = scene.fidelity();
  state.counters["over64_%"] = measured[key].over_64;
  state.counters["over128_%"] = measured[key].over_128;
  state.counters["ink_%"] = measured[key].ink;
}

void live(benchmark::State& state, bool exact_paths) {
  static LiveScene scene;
  for (auto _ : state) scene.frame(exact_paths);
}

// A frame of a million values per serie takes up to seconds: a few iterations are enough.
double min_time(std::size_t size) { return size >= 1'000'000 ? 0.1 : 0.3; }

void configure(benchmark::internal::Benchmark* case_, std::size_t size) {
  case_->Unit(benchmark::kMillisecond)->MinTime(min_time(size))->UseRealTime();
}

int register_frames() {
  constexpr Kind kinds[] = {Kind::LINE, Kind::LINE_AREA, Kind::SMOOTH_LINE, Kind::SMOOTH_LINE_AREA, Kind::BAR};
  constexpr Workload workloads[] = {Workload::SMOOTH, Workload::NOISY};
  constexpr std::size_t sizes[] = {1'000, 10'000, 100'000, 1'000'000};
  for (const Kind kind : kinds) {
    for (const Workload workload : workloads) {
      for (const std::size_t size : sizes) {
        const std::string suffix =
            "/" + Bench::kind_name(kind) + "/" + Bench::workload_name(workload) + "/" + std::to_string(size);
        configure(benchmark::RegisterBenchmark(("Frame" + suffix).c_str(), frame, kind, workload, size, 1.0, false),
                  size);
        if (exact_measured(kind, workload, size)) {
          configure(benchmark::RegisterBenchmark(("Frame_Baseline" + suffix).c_str(), frame, kind, workload, size,
                                                 1.0, true),
                    size);
        }
        // Compared with the full frame of the same size.
        if (size != 100'000 || workload != Workload::SMOOTH) continue;
        configure(benchmark::RegisterBenchmark(("Frame_Scrolled" + suffix).c_str(), frame, kind, workload, size, 0.1,
                                               false),
                  10'000);
      }
    }
  }
  configure(benchmark::RegisterBenchmark("Live/Line/Noisy/10000", live, false), 10'000);
  configure(benchmark::RegisterBenchmark("Live_Baseline/Line/Noisy/10000", live, true), 10'000);
  return 0;
}

const int registered = register_frames();

}  // namespace
