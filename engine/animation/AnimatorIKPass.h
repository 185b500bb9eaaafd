#pragma once
// The animator's IK pass: the goals, hints and look-at the game sets inside
// onAnimatorIK, the calls to onAnimatorIK themselves, and the solve that
// follows them (look-at on chest, head and eyes, then two-bone IK on the four
// limbs).
//
// Goals hold for one pass: run() sets every weight back to 0 before it calls
// onAnimatorIK, so a goal nobody sets again has no effect. The bones a solve
// turned are remembered with their local rotation before and after it;
// undoLast() gives each one its pre-IK rotation back unless something else
// (a clip, the game) turned it since, so IK never builds up from frame to
// frame.
//
// The setters only store checked values; the Animator checks that the call
// comes inside the pass and reports a refused value (false from a setter).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AvatarIKGoal.h"
#include "engine/animation/AvatarIKHint.h"
#include "engine/animation/HumanBone.h"
#include "engine/core/Ref.h"

namespace fw {

class AnimatorController;
class GameObject;
class Transform;
class World;

class AnimatorIKPass {
 public:
  using HumanBones = std::array<Ref<Transform>, kHumanBoneCount>;
  // Look-at axis of each human bone in the bone's own frame.
  using Facings = std::array<glm::vec3, kHumanBoneCount>;
  // (key, text): warn once per key.
  using Warn = std::function<void(const std::string& key, const std::string& text)>;

  bool inPass() const { return inPass_; }

  // ---- Goals (false: the value is not finite or not a rotation; nothing stored) ----
  bool setPosition(AvatarIKGoal goal, const glm::vec3& worldPosition);
  bool setRotation(AvatarIKGoal goal, const glm::quat& worldRotation);
  void setPositionWeight(AvatarIKGoal goal, float weight);  // clamped to 0..1; NaN reads as 0
  void setRotationWeight(AvatarIKGoal goal, float weight);
  glm::vec3 position(AvatarIKGoal goal) const;
  glm::quat rotation(AvatarIKGoal goal) const;
  float positionWeight(AvatarIKGoal goal) const;
  float rotationWeight(AvatarIKGoal goal) const;
  bool setHintPosition(AvatarIKHint hint, const glm::vec3& worldPosition);  // also sets the hint's weight to 1
  void setHintPositionWeight(AvatarIKHint hint, float weight);
  bool setLookAtPosition(const glm::vec3& worldPosition);
  void setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);

  // Clears last pass's weights, then calls onAnimatorIK(layer) on every
  // enabled component of `owner` for layer 0 and each layer of `controller`
  // with an IK pass. A throwing component is reported through `world` and the
  // next one still runs.
  void run(GameObject& owner, World* world, const AnimatorController& controller);
  // Solves the goals the pass set on the bones in `bones`.
  void solve(const HumanBones& bones, const Facings& facings, const Warn& warn);
  // Gives the bones the last solve turned their rotation from before it.
  void undoLast();

 private:
  struct GoalState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    glm::vec3 hint{0.0f};
    float hintWeight = 0.0f;
  };
  struct LookAtState {
    glm::vec3 position{0.0f};
    float weight = 0.0f;
    float body = 0.0f;
    float head = 1.0f;
    float eyes = 0.0f;
    float clamp = 0.5f;
  };
  // A bone the last solve turned: its local rotation before and after.
  struct Touched {
    Ref<Transform> bone;
    glm::quat before;
    glm::quat after;
  };

  GoalState& goal(AvatarIKGoal goal);
  const GoalState& goal(AvatarIKGoal goal) const;
  GoalState& hint(AvatarIKHint hint);
  void touch(Transform* bone);

  std::array<GoalState, kAvatarIKGoalCount> goals_;
  LookAtState lookAt_;
  std::vector<Touched> touched_;
  bool inPass_ = false;
};

}  // namespace fw
