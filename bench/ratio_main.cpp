// Runs the benchmarks, then prints each case beside its baseline from the same run.
//
// A baseline is the benchmark of the same name with "_Baseline" after its first part:
// "Intake/1" is compared with "Intake_Baseline/1". With repetitions, medians are used.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      std::string name = run.run_name.str();
      if (!median && times_.count(name) && medians_seen_) continue;
      medians_seen_ = medians_seen_ || median;
      times_[name] = run.GetAdjustedRealTime();
    }
  }

  void PrintRatios() const {
    std::printf("\n%-48s %14s %14s %8s\n", "case", "time", "baseline", "ratio");
    for (const auto& [name, time] : times_) {
      const std::size_t slash = name.find('/');
      const std::string head = name.substr(0, slash);
      if (head.size() > 9 && head.compare(head.size() - 9, 9, "_Baseline") == 0) continue;
      const std::string baseline = head + "_Baseline" + (slash == std::string::npos ? "" : name.substr(slash));
      const auto found = times_.find(baseline);
      if (found == times_.end()) continue;
      std::printf("%-48s %14.0f %14.0f %8.3f\n", name.c_str(), time, found->second, time / found->second);
    }
  }

private:
  std::map<std::string, double> times_;
  bool medians_seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
