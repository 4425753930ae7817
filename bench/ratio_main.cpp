// Runs the benchmarks, then prints each case beside the cases it is measured against in
// the same run. With repetitions, medians are used.
//
// A baseline is the benchmark of the same name with "_Baseline" after its first part:
// "Intake/1" is compared with "Intake_Baseline/1". A variant, whose first part carries
// another suffix, is also compared with the plain case: "Frame_Scrolled/Line/100000"
// with "Frame/Line/100000". Counters in percent (named "..._%", such as the fidelity
// figures of a fast frame against its exact one) are printed beside the case's ratios.
// Cases with a "points" counter are listed once more by size, with the time per point and
// how the time grows with the size.

#include <benchmark/benchmark.h>
#include <glibmm/init.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <malloc.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kBaseline = "_Baseline";

struct Measure {
  double time = 0;        // in `unit`
  double nanoseconds = 0;
  std::string unit;
  double points = 0;
  std::string figures;  // the case's counters in percent ("ink_%" ...), printed beside its ratio
};

bool is_percent(const std::string& counter) { return counter.size() > 2 && counter.substr(counter.size() - 2) == "_%"; }

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      // The name without the run's settings ("/min_time:0.300", "/real_time", ...).
      const std::string& args = run.run_name.args;
      const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
      if (!median && medians_seen_) continue;
      medians_seen_ = medians_seen_ || median;
      Measure measure;
      measure.time = run.GetAdjustedRealTime();
      measure.unit = benchmark::GetTimeUnitString(run.time_unit);
      measure.nanoseconds = measure.time * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const auto points = run.counters.find("points");
      if (points != run.counters.end()) measure.points = points->second.value;
      for (const auto& [counter, value] : run.counters) {
        if (!is_percent(counter)) continue;
        char figure[64];
        std::snprintf(figure, sizeof figure, "  %s %.2f", counter.c_str(), value.value);
        measure.figures += figure;
      }
      measures_[name] = measure;
    }
  }

  void PrintSummary() const {
    PrintRatios();
    PrintGrowth();
  }

private:
  void PrintRatios() const {
    std::printf("\n%-40s %14s %14s %8s   %s\n", "case", "time", "against", "ratio", "against case");
    for (const auto& [name, measure] : measures_) {
      const std::size_t slash = name.find('/');
      const std::string head = name.substr(0, slash);
      const std::string rest = slash == std::string::npos ? "" : name.substr(slash);
      if (ends_with(head, kBaseline)) continue;
      PrintRatio(name, measure, head + kBaseline + rest);
      const std::size_t underscore = head.find('_');
      if (underscore != std::string::npos) PrintRatio(name, measure, head.substr(0, underscore) + rest);
    }
  }

  void PrintRatio(const std::string& name, const Measure& measure, const std::string& against) const {
    const auto found = measures_.find(against);
    if (found == measures_.end()) return;
    std::printf("%-40s %11.3f %-2s %11.3f %-2s %8.3f   %s%s\n", name.c_str(), measure.time, measure.unit.c_str(),
                found->second.time, found->second.unit.c_str(), measure.nanoseconds / found->second.nanoseconds,
                against.c_str(), measure.figures.c_str());
  }

  // Cases named "<group>/<size>" with a "points" counter, by group and growing size.
  void PrintGrowth() const {
    std::map<std::string, std::map<double, Measure>> groups;
    for (const auto& [name, measure] : measures_) {
      const std::size_t slash = name.rfind('/');
      if (measure.points <= 0 || slash == std::string::npos) continue;
      groups[name.substr(0, slash)][measure.points] = measure;
    }
    if (groups.empty()) return;
    std::printf("\n%-36s %10s %14s %12s %8s\n", "growth", "points", "time", "ns/point", "exponent");
    for (const auto& [group, sizes] : groups) {
      const Measure* previous = nullptr;
      for (const auto& [points, measure] : sizes) {
        std::printf("%-36s %10.0f %11.3f %-2s %12.1f", group.c_str(), points, measure.time, measure.unit.c_str(),
                    measure.nanoseconds / points);
        // d log(time) / d log(points): 1 is linear growth, below 1 a fixed cost still shows.
        if (previous) {
          std::printf(" %8.2f", std::log(measure.nanoseconds / previous->nanoseconds) / std::log(points / previous->points));
        }
        std::printf("\n");
        previous = &measure;
      }
    }
  }

  std::map<std::string, Measure> measures_;
  bool medians_seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays in the process, and chunks up to 32 MB come from the heap: whether
  // glibc hands the top of the heap back after a frame and faults it in again on the next
  // depends on what the heap held before, not on the code measured, and would tell a case
  // and its baseline apart by the order they ran in.
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  Glib::init();
  // The chart is a widget: it needs GTK, hence a display (scripts/bench.sh provides one).
  if (gtk_init_check(&argc, &argv)) Gtk::Main::init_gtkmm_internals();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
