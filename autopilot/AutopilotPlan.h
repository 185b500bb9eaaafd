#pragma once
// The autopilot's plan of a level, made once from the level's description
// before the ride: where across the track to ride at each point along it,
// how fast, and where to bunny hop. The autopilot (autopilot/Autopilot.h) then
// steers and pedals to follow it. AutopilotPlanBuilder makes it, phase by
// phase.
//
// The line across the track is the cheapest path through a grid of
// positions (kStep m along, kLane m across) under these rules:
//   - stay kEdgeMargin inside the track's edges (kerbs, the sea);
//   - keep kClearance away from solid course objects (hurdles, movers over
//     their whole travel, spinners over their whole sweep) while the
//     bicycle's length passes them;
//   - never change line on a ramp, a jump or over a gap, nor in the run-up
//     to a launch: the bicycle takes off straight; keep clear of ramp sides;
//   - move at most one lane per step (a gentle turn);
//   - and, among the lines that keep those rules, pass through coin lines
//     and otherwise keep near the middle, changing line as little as possible.
// A point where every lane is blocked by a low hurdle (up to kHopHeight)
// becomes a bunny hop; by anything else, the plan keeps the previous line
// and `warnings` names the place.
//
// Speeds (km/h): a cruise that finishes well inside the time limit, raised
// before every take-off to what clears the gap (the projectile range from
// the take-off angle, with a margin) over a run-up long enough to reach it,
// and held down on steep descents and before hops. An open jump too wide to
// fly at kMaxKmh is ridden round where the track leaves room.
#include <string>
#include <vector>

#include "levels/LevelSpec.h"

namespace fw {

class AutopilotPlan {
 public:
  static constexpr float kStep = 0.5f;        // m along the track between plan points
  static constexpr float kLane = 0.1f;        // m across the track between lanes
  static constexpr float kEdgeMargin = 0.8f;  // m kept inside the track's edges
  static constexpr float kClearance = 0.75f;  // m from the bicycle's centre line to a solid object
  static constexpr float kHopHeight = 0.4f;   // m, the highest hurdle a bunny hop clears
  static constexpr float kCruiseKmh = 22.0f;
  static constexpr float kMaxKmh = 38.0f;      // the most the autopilot asks for (top speed ~43)
  static constexpr float kDescentKmh = 30.0f;  // cap on slopes steeper than kSteepDescent
  static constexpr float kSteepDescent = -8.0f;
  static constexpr float kHopKmh = 18.0f;

  static AutopilotPlan make(const LevelSpec& level);

  // Sideways target (m, + right) and speed (km/h) at `distance` m along the
  // track, interpolated between plan points and clamped to the track.
  float lateralAt(float distance) const;
  float speedAt(float distance) const;

  const std::vector<float>& hops() const { return hops_; }  // m along the track, in order
  // Stretches (m along the track, in order) where the plan's speed is held
  // whatever comes later: a take-off's run-up to its landing, a hop's
  // approach. Props are timed before or after them, not inside.
  struct Span {
    float from = 0.0f;
    float to = 0.0f;
  };
  const std::vector<Span>& committed() const { return committed_; }
  // Stretches (m along the track, in order) where no line keeps clear of
  // solid objects or the edge: a wall across the track.
  const std::vector<Span>& blocked() const { return blocked_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  float cruiseKmh() const { return cruise_; }
  float finishAt() const { return finishAt_; }

 private:
  friend class AutopilotPlanBuilder;

  float sample(const std::vector<float>& values, float distance) const;

  std::vector<float> lateral_;
  std::vector<float> speed_;
  std::vector<float> hops_;
  std::vector<Span> committed_;
  std::vector<Span> blocked_;
  std::vector<std::string> warnings_;
  float cruise_ = kCruiseKmh;
  float finishAt_ = 0.0f;
};

}  // namespace fw
