#pragma once
// Builds the time-trial objects of a level (its TrialSpec) as one more child
// of the level's root, "Trial":
//   Checkpoints  a gate per checkpoint: a trigger with CheckPoint across the
//                track and two blue posts with a banner
//   FailZones    "LevelFail" triggers (the pit below is painted dark)
//   BrakeZones   BrakeZone triggers over a patch of mud on the track
//   Pickups      a spinning pick-up tagged with its kind ("oil": a drink
//                bottle) in a trigger
//   FinishTags   "LevelComplete" at the finish line, "LevelCompleted" 2 m
//                later (the brake), "end" where the bicycle is held
//   Snow         for snow levels: snow over the meadow and snowy pines
// A level without a "trial" object builds nothing here.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "levels/LevelSpec.h"

namespace fw {

class GameObject;
class TemplateLibrary;

class TrialBuilder {
 public:
  static constexpr float kGateHeight = 3.0f;      // m, checkpoint and finish triggers
  static constexpr float kBrakeLineAfter = 2.0f;  // m after the finish line
  static constexpr float kEndAfter = 10.0f;       // m after the finish, by default

  // {"objects": [Trial]}, or {"objects": []} when the level has no trial part.
  static nlohmann::json sceneFor(const LevelSpec& level);
  static std::vector<std::unique_ptr<GameObject>> build(const LevelSpec& level, TemplateLibrary& templates);
};

}  // namespace fw
