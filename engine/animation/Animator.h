#pragma once
// Plays an AnimatorController on the skeleton below its object. Bones are
// plain child objects found by the clips' paths ("root/Hips/Spine") below
// the animator's object; they are looked up once, at the first evaluation
// (rebind() looks again after the hierarchy changed), and the pose each bone
// had then is its rest pose.
//
// Each frame (AnimationSystem, frame step 6) the animator
//   1. steps every layer's state machine by deltaTime × speed (game time:
//      at time scale 0 nothing moves and no event fires);
//   2. samples the clips, blends the layers by weight, mask and blending, and
//      writes local rotations, positions and scales: every channel some clip
//      of the controller keys is written each frame (bones not played by
//      the current states go to their rest pose); channels no clip keys are
//      left to the game;
//   3. calls onAnimatorIK(layer) on every enabled component of its object,
//      for layer 0 and each layer with an IK pass, then solves look-at
//      (chest a little, head, eyes) and the four limb goals (two-bone IK);
//   4. fires the animation events crossed in step 1: the named bindable
//      operation is called on every enabled component of the object that has
//      it (an operation taking an argument gets the event's, or 0 / false /
//      "" when the event has none); an exception is reported through the
//      World and the next call still runs.
//
// play() and crossFade() take effect at the next evaluation; when several
// are made for one layer before it, the last one wins (so "cross-fade to
// victory, then to taunt" in one update plays the taunt). Until then
// getCurrentStateInfo still reports the running state.
//
// Parameters, states and layers are named by the controller. A name the
// controller does not have, a value of the wrong type, a NaN, a layer index
// out of range: one warning (tag ANIM) per name, and the call is ignored (a
// getter answers 0 / false / an empty state). Layer 0's weight blends like
// any other layer's (from the rest pose); it starts at the layer's weight in
// the controller, 1 by default. Disabling the animator keeps its state.
//
// IK goals, hints and the look-at are set inside onAnimatorIK and hold for
// that frame only: their weights go back to 0 before the next IK pass, and
// bones the solve turned that no clip keys get their pre-IK rotation back
// at the next evaluation (unless the game turned them meanwhile), so IK
// never builds up from frame to frame. A
// hint set with setIKHintPosition applies at weight 1 unless
// setIKHintPositionWeight says otherwise. Look-at turns the bones' facing
// axes, which are taken at binding: the direction the animator's object
// faces (+z) expressed in each bone's frame.
//
// applyRootMotion: off (default), curves on the animator's own object (path
// "") are not written, so the game moves the object; on, they are written
// like any bone's (no motion is accumulated from them).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimationEventDispatch.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorIKPass.h"
#include "engine/animation/AnimatorParameterValue.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/AvatarIKGoal.h"
#include "engine/animation/AvatarIKHint.h"
#include "engine/animation/BonePose.h"
#include "engine/animation/HumanBone.h"
#include "engine/animation/LayerPlayback.h"
#include "engine/animation/PoseBlender.h"
#include "engine/animation/StateMotion.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class AnimationSystem;
class Transform;

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;  // assigning another one restarts every layer
  float speed = 1.0f;                              // playback rate of every layer and fade
  bool applyRootMotion = false;

  // ---- Parameters ----
  void setFloat(const std::string& name, float value);
  void setInteger(const std::string& name, int value);
  void setBool(const std::string& name, bool value);
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  float getFloat(const std::string& name) const;
  int getInteger(const std::string& name) const;
  bool getBool(const std::string& name) const;  // bools and triggers
  bool hasParameter(const std::string& name) const;

  // ---- States ----
  // `state` is a state name, or "Layer.State". `layer` -1: the first layer
  // that has the state. `normalizedTime`: where to start (0 the beginning).
  void play(const std::string& state, int layer = -1, float normalizedTime = 0.0f);
  // Fades from the running state to `state` over `seconds` (0: as play).
  void crossFade(const std::string& state, float seconds, int layer = -1);
  AnimatorStateInfo getCurrentStateInfo(int layer) const;
  AnimatorStateInfo getNextStateInfo(int layer) const;  // empty name when no fade runs
  bool isInTransition(int layer) const;
  bool hasState(int layer, const std::string& state) const;

  // ---- Layers ----
  int layerCount() const;
  std::string getLayerName(int layer) const;
  int getLayerIndex(const std::string& name) const;  // -1 when absent
  float getLayerWeight(int layer) const;
  void setLayerWeight(int layer, float weight);  // clamped to 0..1

  // ---- Bones ----
  // The bone mapped to a humanoid name by the controller's avatar, else the
  // first object below the animator named like the bone ("Head"); null when
  // there is none.
  Transform* getBoneTransform(HumanBone bone);
  Transform* getBoneTransform(const std::string& humanBoneName);
  // Looks the bones up again (after the skeleton below was rebuilt). Rest
  // poses already taken are kept.
  void rebind();

  // ---- IK (inside onAnimatorIK) ----
  void setIKPosition(AvatarIKGoal goal, const glm::vec3& worldPosition);
  void setIKRotation(AvatarIKGoal goal, const glm::quat& worldRotation);
  void setIKPositionWeight(AvatarIKGoal goal, float weight);
  void setIKRotationWeight(AvatarIKGoal goal, float weight);
  glm::vec3 getIKPosition(AvatarIKGoal goal) const;
  glm::quat getIKRotation(AvatarIKGoal goal) const;
  float getIKPositionWeight(AvatarIKGoal goal) const;
  float getIKRotationWeight(AvatarIKGoal goal) const;
  void setIKHintPosition(AvatarIKHint hint, const glm::vec3& worldPosition);
  void setIKHintPositionWeight(AvatarIKHint hint, float weight);
  void setLookAtPosition(const glm::vec3& worldPosition);
  // weight: overall 0..1; bodyWeight: share of the chest; headWeight, eyesWeight;
  // clampWeight: 0 lets the head turn all the way round, 0.5 up to 90°, 1 not at all.
  void setLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                       float clampWeight = 0.5f);

  // One frame of `deltaTime` game seconds (AnimationSystem). Without `pose`
  // the state machines, parameters and events advance as ever, but the pose
  // is neither blended nor written and the IK pass does not run: the bones
  // keep the last written pose (the animation level of detail of a person
  // far from the camera).
  void evaluate(float deltaTime, bool pose = true);
  // True once a pose was written: a skipped pose then shows the last one.
  bool hasPosed() const { return posed_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(Reflect<Animator>& r);

 private:
  bool ensureRuntime() const;
  void bind();
  int parameterIndex(const std::string& name, const char* operation, bool (*fits)(AnimatorParameterType)) const;
  bool findState(const std::string& state, int layer, const char* operation, int& layerOut, int& stateOut) const;
  bool validLayer(int layer, const char* operation) const;
  AnimatorStateInfo stateInfo(int layer, const LayerPlayback::Cursor& cursor) const;
  void warnOnce(const std::string& key, const std::string& text) const;
  bool inIKPass(const char* operation) const;

  void writePose();
  Transform* human(HumanBone bone) const;

  AnimationSystem* system_ = nullptr;

  // Built for `runtimeFor_` (lazily, so parameters can be set before the first frame).
  mutable const AnimatorController* runtimeFor_ = nullptr;
  mutable std::shared_ptr<AnimatorController> held_;
  mutable std::vector<AnimatorParameterValue> values_;
  mutable std::vector<LayerPlayback> layers_;
  mutable bool bound_ = false;
  bool posed_ = false;
  mutable std::unordered_set<std::string> warned_;

  std::vector<Ref<Transform>> bones_;  // per controller bone
  std::vector<BonePose> rest_;
  std::vector<char> isRoot_;  // bone path "" (the animator's own object)
  std::unordered_map<std::uint64_t, BonePose> restByHandle_;
  std::array<Ref<Transform>, kHumanBoneCount> humanBones_;
  std::array<glm::vec3, kHumanBoneCount> facing_{};  // look-at axis in each bone's frame

  // Scratch of one evaluation.
  PoseBlender poseBlender_;
  std::vector<BonePose> pose_;
  std::vector<LayerPlayback::Span> spans_;
  std::vector<int> spanLayer_;

  AnimatorIKPass ik_;
  AnimationEventDispatch events_;
};

}  // namespace fw
