#pragma once
// Runs the registered benchmarks with the console reporter, remembers each
// one's CPU time (the median when repeated) and then prints chosen ratios, so
// a run shows at once what a layer costs over what it is built on. Figures
// only: nothing here passes or fails on time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
  std::string label;
  std::string numerator;    // benchmark name, with "/arg" when it has one
  std::string denominator;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal (the library decides that only for its own reporter).
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      double seconds = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") median_[name] = seconds;
      } else {
        single_[name] = seconds;
      }
    }
  }

  /// CPU seconds per iteration; 0 when the benchmark did not run.
  double Seconds(const std::string& name) const {
    if (auto it = median_.find(name); it != median_.end()) return it->second;
    if (auto it = single_.find(name); it != single_.end()) return it->second;
    return 0;
  }

  void PrintRatios(const std::vector<Ratio>& ratios) const {
    for (const Ratio& q : ratios) {
      double a = Seconds(q.numerator), b = Seconds(q.denominator);
      if (a > 0 && b > 0) std::printf("ratio %-40s %.3f  (%.1f us / %.1f us, CPU)\n", q.label.c_str(), a / b, a * 1e6, b * 1e6);
    }
  }

 private:
  std::map<std::string, double> median_, single_;
};

/// The body of a benchmark program's main.
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(ratios);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
