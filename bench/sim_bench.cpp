// The economy simulator's speed: game hours a built-in player plays in a second of this
// machine. Goal: a 12-hour engaged run in well under a few minutes (above 0.1 hours a second).
#include <benchmark/benchmark.h>

#include "automation/simulator.hpp"

namespace {

void BM_SimulateEngagedHour(benchmark::State& state) {
  leaf::automation::SimOptions o;
  o.player = leaf::automation::SimPlayer::Engaged;
  o.hours = 1.0;
  o.start = *leaf::ParseIso8601("2026-12-21T00:00:00+03:00");
  double played = 0;
  for (auto _ : state) {
    const auto r = leaf::automation::Simulate(o);
    played += r.played_s;
    benchmark::DoNotOptimize(r.events.size());
  }
  state.counters["game_hours_per_second"] =
      benchmark::Counter(played / 3600.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateEngagedHour)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
