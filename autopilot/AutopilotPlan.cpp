/*
 * Leaves the planning to the builder and reads the finished line and speed curves by linear
 * interpolation.
 */
#include "autopilot/AutopilotPlan.h"

#include <algorithm>

#include "autopilot/AutopilotPlanBuilder.h"

namespace fw {

AutopilotPlan AutopilotPlan::make(const LevelSpec& level) { return AutopilotPlanBuilder(level).build(); }

float AutopilotPlan::sample(const std::vector<float>& values, float distance) const {
  if (values.empty()) return 0.0f;
  // At 1.2 m, f is 2.4, which lies 40% of the way from values[2] to values[3].
  const float f = std::clamp(distance / kStep, 0.0f, static_cast<float>(values.size() - 1));
  const std::size_t i = static_cast<std::size_t>(f);
  // At the last point k equals i, so nothing past the end is read.
  const std::size_t k = std::min(i + 1, values.size() - 1);
  const float t = f - static_cast<float>(i);
  return values[i] + (values[k] - values[i]) * t;
}

float AutopilotPlan::lateralAt(float distance) const { return sample(lateral_, distance); }
float AutopilotPlan::speedAt(float distance) const { return sample(speed_, distance); }

}  // namespace fw
