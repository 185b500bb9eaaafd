// Every bicycle in the shop must reach the take-off speeds the autopilot plans
// for kickers and gaps. The plan's run-ups (m per km/h above the cruise) are
// measured on the starter bicycle, Bicycle_MTB, so no bicycle may need a
// longer stretch of flat ground than it does to get from the cruise up to any
// take-off speed, up to the most the autopilot ever asks for.
#include <vector>

#include <gtest/gtest.h>

#include "autopilot/AutopilotPlan.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

constexpr float kTargetsKmh[] = {26.0f, 30.0f, 34.0f, AutopilotPlan::kMaxKmh};

// Metres ridden at full pedal from the cruise to each of kTargetsKmh on flat
// ground; a target never reached within 30 s reads 1e6 m.
std::vector<float> runUps(const char* bicycle) {
  BikeRig r(bicycle);
  std::vector<float> metres;
  if (!r.rideUpTo(AutopilotPlan::kCruiseKmh, 1.0f)) return metres;
  const float start = r.position().z;
  for (float kmh : kTargetsKmh) metres.push_back(r.rideUpTo(kmh, 1.0f) ? r.position().z - start : 1e6f);
  return metres;
}

TEST(RunUpSpeedTest, EveryBicycleReachesTakeOffSpeedWithinTheStartersRunUp) {
  const std::vector<float> starter = runUps("Bicycle_MTB");
  ASSERT_EQ(starter.size(), std::size(kTargetsKmh));
  for (const char* bicycle : {"Bicycle_FullSuspension", "Bicycle_BMX", "Bicycle_Road"}) {
    const std::vector<float> metres = runUps(bicycle);
    ASSERT_EQ(metres.size(), std::size(kTargetsKmh)) << bicycle << " never reaches the cruise";
    for (std::size_t i = 0; i < metres.size(); ++i) {
      // Half a metre: a few physics steps at these speeds.
      EXPECT_LE(metres[i], starter[i] + 0.5f)
          << bicycle << " from " << AutopilotPlan::kCruiseKmh << " to " << kTargetsKmh[i] << " km/h";
    }
  }
}

}  // namespace
}  // namespace fw::test
