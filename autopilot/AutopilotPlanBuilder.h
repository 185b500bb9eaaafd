#pragma once
// Makes an AutopilotPlan from a level's description, phase by phase (the
// rules are described in autopilot/AutopilotPlan.h):
//   1. keepInsideEdges: the grid, and the cost of the track's edges and of
//      being off the middle;
//   2. markGaps: gaps in the track, the kickers that launch over them, and no
//      line change in their run-up;
//   3. markCourseObjects: hurdles (kept for phase 4), movers' and spinners'
//      sweeps, ramp and jump sides, open jumps, coin lines;
//   4. settleHurdles: hurdles block, unless one closes every lane and is low
//      enough to hop;
//   5. findLine: the cheapest line from the start through the grid;
//   6. setSpeeds: the cruise, descents and hops, take-offs' run-ups, the
//      committed stretches and the stop past the finish.
// Phases run in this order; each only adds to what the earlier ones left.
#include <vector>

#include "autopilot/AutopilotPlan.h"
#include "autopilot/PlanGrid.h"
#include "levels/LevelSpec.h"

namespace fw {

class AutopilotPlanBuilder {
 public:
  explicit AutopilotPlanBuilder(const LevelSpec& level) : level_(level) {}

  AutopilotPlan build();

 private:
  // A place where the bicycle leaves the ground and must fly a span.
  struct TakeOff {
    float at = 0.0f;             // m along the track
    float angle = 0.0f;          // radians above the horizontal
    float span = 0.0f;           // m of air to cross, horizontally
    float drop = 0.0f;           // m the landing lies below the take-off
    float x0 = 0.0f, x1 = 0.0f;  // sideways extent of the kicker (m); x0 > x1: the whole track
  };
  // A hurdle's cells: the item and the stretch (m along) × width (m across)
  // the bicycle's centre must keep out of.
  struct Hurdle {
    const LevelSpec::Item* item;
    float s0, s1, x0, x1;
  };

  void keepInsideEdges();
  void markGaps();
  void markCourseObjects();
  void settleHurdles();
  void findLine();
  void setSpeeds();
  // Slows the plan through bends to what the tyres hold (kBendGrip m/s² sideways).
  void slowForBends();

  // What the autopilot asks for at a take-off (km/h).
  static float takeOffKmh(const TakeOff& t);

  const LevelSpec& level_;
  AutopilotPlan plan_;
  PlanGrid grid_;
  std::vector<TakeOff> takeOffs_;
  std::vector<Hurdle> hurdles_;
};

}  // namespace fw
