#pragma once
// One layer of a controller: its own state machine, a weight, an optional
// bone mask and how it blends over the layers below.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimatorState.h"
#include "engine/animation/AnimatorTransition.h"
#include "engine/animation/LayerBlending.h"

namespace fw {

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.0f;  // 0..1
  LayerBlending blending = LayerBlending::Override;
  // Bone paths the layer may move; an entry covers the bone and everything
  // below it ("root/Hips/Spine" covers ".../Spine/Chest"). Empty: every bone.
  std::vector<std::string> mask;
  bool ikPass = false;  // onAnimatorIK is called for this layer (always for layer 0)
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  // Filled by AnimatorController::finalize.
  std::vector<char> boneInMask;  // per controller bone
  std::unordered_map<std::string, int> stateByName;

  int findState(std::string_view stateName) const;
  // Whether `bonePath` is covered by the mask.
  bool masks(std::string_view bonePath) const;
};

}  // namespace fw
