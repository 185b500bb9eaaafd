#pragma once
// The autopilot's look ahead at the level's moving props: the movers
// (ToAndFromMotion, back and forth across the track, on a bend along the
// track's own across direction) and the spinners' arms
// (Rotation). Given where the bicycle is and how fast it goes, it runs the
// bicycle forward at a candidate speed (with its acceleration and braking)
// along the plan's line against the props' own motion (a mover's travel per
// frame, a spinner's turn per second), kPredictStep at a time for up to
// kPredictHorizon, and tells whether the bicycle's box ever overlaps a
// prop's; clearSpeed() picks the clear speed nearest the plan's.
//
// The props are found by the names the level builder gives them
// ("Course/Mover_<n>", "Course/Spinner_<n>/Arm", n: the item's position in
// the level's course from 1); an item without its object is logged and left
// out.
#include <cstddef>
#include <memory>
#include <vector>

#include "autopilot/AutopilotPlan.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "levels/LevelSpec.h"

namespace fw {

class ToAndFromMotion;

class PropForecast {
 public:
  static constexpr float kPropRange = 24.0f;      // m ahead within which props are timed
  static constexpr double kPredictStep = 0.05;    // s
  static constexpr double kPredictHorizon = 8.0;  // s

  // Watches the movers and spinners of `spec`, built under `level`.
  void watch(std::shared_ptr<const LevelSpec> spec, Transform& level);

  bool empty() const { return props_.empty(); }
  std::size_t size() const { return props_.size(); }

  // The plan's speed `planned` (km/h) at `s` (m along the track) for a
  // bicycle going `speedKmh`, or the nearest that keeps clear of the props
  // ahead; 0 when none is clear (wait short of them).
  float clearSpeed(const AutopilotPlan& plan, float s, float speedKmh, float planned) const;

 private:
  // A mover or a spinner's arm, and how it moves.
  struct Prop {
    Ref<Transform> transform;
    const LevelSpec::Item* item = nullptr;
    Ref<ToAndFromMotion> mover;  // null for a spinner
  };

  // A prop's pose now in the level's frame (and the ends of the line a
  // mover slides along, in the same frame), taken once per clearSpeed call.
  struct PropNow {
    const Prop* prop = nullptr;
    glm::vec3 centre{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
  };
  PropNow propNow(const Prop& prop) const;

  // True when the bicycle on `ground` (the track's surface where it is) and
  // `x` m across the track overlaps the prop as it will be `ahead` game
  // seconds from now.
  bool hitsProp(const PropNow& now, const LevelSpec::Surface& ground, float x, double ahead) const;

  std::shared_ptr<const LevelSpec> spec_;
  Ref<Transform> level_;
  std::vector<Prop> props_;
};

}  // namespace fw
