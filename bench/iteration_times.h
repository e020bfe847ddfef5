#pragma once
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// Times the timed part of each iteration by hand, by the wall clock and by the thread's processor
// time (which a busy machine does not stretch), hands the wall time to the benchmark and reports
// the median, the 99th percentile and the slowest of both, as counters named "<clock>_p50_<unit>"
// and so on.
class IterationTimes {
 public:
  // `unit` names the counters' unit: "ms" or "us".
  explicit IterationTimes(const std::string& unit) : unit(unit), perSecond(unit == "ms" ? 1e3 : 1e6) {}

  // The processor clock is read first and last: reading it is a system call, which the wall time
  // of the timed part should not include.
  void start() {
    cpuStart = threadTime();
    wallStart = std::chrono::steady_clock::now();
  }
  // Ends the iteration's timing and hands its wall time to the benchmark.
  void stop(benchmark::State& state) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    cpu.push_back(threadTime() - cpuStart);
    wall.push_back(seconds * perSecond);
    state.SetIterationTime(seconds);
  }
  void report(benchmark::State& state) {
    record(state, wall, "wall");
    record(state, cpu, "cpu");
  }

 private:
  // The calling thread's processor time so far, in the counters' unit.
  double threadTime() const {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9) * perSecond;
  }

  void record(benchmark::State& state, std::vector<double>& samples, const std::string& clock) const {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters[clock + "_p50_" + unit] = samples[samples.size() / 2];
    state.counters[clock + "_p99_" + unit] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters[clock + "_max_" + unit] = samples.back();
  }

  std::string unit;
  double perSecond;
  std::chrono::steady_clock::time_point wallStart;
  double cpuStart = 0.0;
  std::vector<double> wall;
  std::vector<double> cpu;
};
