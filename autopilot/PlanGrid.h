#pragma once
// The grid the autopilot's plan searches for its line: `steps` points
// AutopilotPlan::kStep m apart along the track by `lanes` positions
// AutopilotPlan::kLane m apart across it (lane 0 at -halfWidth, m, + right).
// Each cell has a cost per plan step and a lock (no line change from there).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "autopilot/AutopilotPlan.h"

namespace fw {

struct PlanGrid {
  int steps = 0;
  int lanes = 0;
  float halfWidth = 0.0f;
  std::vector<double> cost;  // steps × lanes
  std::vector<char> locked;  // no line change from this cell

  float x(int lane) const { return -halfWidth + AutopilotPlan::kLane * static_cast<float>(lane); }
  float s(int step) const { return AutopilotPlan::kStep * static_cast<float>(step); }
  std::size_t at(int step, int lane) const {
    return static_cast<std::size_t>(step) * static_cast<std::size_t>(lanes) + static_cast<std::size_t>(lane);
  }
  // Steps and lanes covering [s0, s1] × [x0, x1] (clamped), inclusive.
  template <typename F>
  void each(float s0, float s1, float x0, float x1, F f) {
    const int i0 = std::max(0, static_cast<int>(std::ceil(s0 / AutopilotPlan::kStep)));
    const int i1 = std::min(steps - 1, static_cast<int>(std::floor(s1 / AutopilotPlan::kStep)));
    const int j0 = std::max(0, static_cast<int>(std::ceil((x0 + halfWidth) / AutopilotPlan::kLane)));
    const int j1 = std::min(lanes - 1, static_cast<int>(std::floor((x1 + halfWidth) / AutopilotPlan::kLane)));
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) f(i, j);
  }
  // Steps covering [s0, s1] (clamped), inclusive.
  template <typename F>
  void eachStep(float s0, float s1, F f) {
    const int i0 = std::max(0, static_cast<int>(std::ceil(s0 / AutopilotPlan::kStep)));
    const int i1 = std::min(steps - 1, static_cast<int>(std::floor(s1 / AutopilotPlan::kStep)));
    for (int i = i0; i <= i1; ++i) f(i);
  }
};

}  // namespace fw
