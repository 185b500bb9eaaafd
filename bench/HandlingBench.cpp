// Handling figures of the mountain bicycle on flat ground (the handling
// table's trials, tests/support/HandlingTrial.h), reported as counters so a
// change to the bicycle or the wheels shows its effect on feel: coasting
// deceleration from 28 km/h (m/s²) and the front brake's stop from 30 km/h
// after full-power pedalling (m). Figures, not goals.
#include <benchmark/benchmark.h>

#include "tests/support/HandlingTrial.h"

namespace fw {
namespace {

void BM_BikeHandling(benchmark::State& state) {
  const test::HandlingTrial trial("Bicycle_MTB");
  float coast = 0.0f;
  float brake = 0.0f;
  for (auto _ : state) {
    coast = trial.coastDecelMps2();
    brake = trial.brakeDistanceM(test::HandlingTrial::kFullPower);
    benchmark::DoNotOptimize(coast);
    benchmark::DoNotOptimize(brake);
  }
  if (coast < 0.0f || brake < 0.0f) {
    state.SkipWithError("the bicycle crashed or never stopped");
    return;
  }
  state.counters["coast_decel_mps2"] = coast;
  state.counters["brake_after_full_power_m"] = brake;
}
BENCHMARK(BM_BikeHandling)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
