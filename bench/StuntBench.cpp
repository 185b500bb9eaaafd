// How the stunts look, as figures rather than goals: a back flip of the
// mountain bicycle pressed through a drive script after three seconds at
// keyboard power, coasting. BM_StuntFlip reports its apex above the take-off
// (flip_apex_m in the summary), its turn, its duration and the speed it lands
// with, so later changes to the physics show their effect on the tricks.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "tests/support/StuntRide.h"

namespace fw {
namespace {

constexpr const char* kFlip = "0 Vertical 0.8993\n3 Vertical 0\n3 N 1\n3.1 N 0\n";

void BM_StuntFlip(benchmark::State& state) {
  test::StuntRide::Figures f;
  Log::setMinLevel(LogLevel::Warn);
  for (auto _ : state) {
    f = test::StuntRide::ride("Bicycle_MTB", kFlip);
    benchmark::DoNotOptimize(f.apexM);
  }
  Log::setMinLevel(LogLevel::Info);
  if (!f.started) {
    state.SkipWithError("the back flip did not start");
    return;
  }
  state.counters["apex_m"] = f.apexM;
  state.counters["turn_deg"] = -f.pitchDeg;
  state.counters["seconds"] = f.seconds;
  state.counters["takeoff_kmh"] = f.takeoffKmh;
  state.counters["landing_kmh"] = f.landingKmh;
}
BENCHMARK(BM_StuntFlip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
