#pragma once
// What an Animator runs: parameters, layers of state machines, the clips
// their states play, and the avatar (humanoid bone name → bone path).
//
// Controllers come from the loader (format in AnimationLoader.h), through
// the shared cache AnimationAssets, or are built in code. A built controller
// is finished with finalize(), which gathers every bone path the clips key
// into one table, binds each clip's curves to it and indexes names; the
// loader does that. Once an animator holds a controller it is treated as
// immutable, so animators, copies and the loader thread can share it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorLayer.h"
#include "engine/animation/AnimatorParameter.h"
#include "engine/animation/HumanBone.h"
#include "engine/reflect/FieldTraits.h"

namespace fw {

class AnimatorController {
 public:
  struct ClipSlot {
    std::shared_ptr<const AnimationClip> clip;
    std::vector<int> boneOfCurve;  // per clip curve: index into bonePaths (finalize)
  };

  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  std::vector<ClipSlot> clips;
  // Bone path of each humanoid bone; empty: found by a child named like the bone.
  std::array<std::string, kHumanBoneCount> avatar;

  // Adds `clip` (once) and answers its slot.
  int addClip(std::shared_ptr<const AnimationClip> clip);
  int findParameter(std::string_view parameterName) const;
  int findLayer(std::string_view layerName) const;

  // Builds the bone table, the clip bindings, the layer masks and the name
  // indexes; call again after changing a built controller.
  void finalize();
  bool finalized() const { return finalized_; }

  // Every bone path some clip keys, and which channels (BonePose flags) any clip keys there.
  const std::vector<std::string>& bonePaths() const { return bonePaths_; }
  const std::vector<std::uint8_t>& boneChannels() const { return boneChannels_; }

 private:
  std::vector<std::string> bonePaths_;
  std::vector<std::uint8_t> boneChannels_;
  std::unordered_map<std::string, int> parameterByName_;
  bool finalized_ = false;
};

// Scene fields: "asset:animation/rider.controller.json" (a file below
// content/) or null. A controller file that does not load refuses the scene
// with the controller's own error, like a template that does not build.
template <>
struct FieldTraits<std::shared_ptr<AnimatorController>> : ValueFieldTraits<std::shared_ptr<AnimatorController>> {
  static const char* name() { return "animator controller"; }
  static void read(std::shared_ptr<AnimatorController>& v, const nlohmann::json& j, FieldContext& ctx);
};

}  // namespace fw
