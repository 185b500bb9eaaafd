/*
 * Stores checked IK goals, hints and look-at values, collects them from an object's components,
 * and turns the bones to meet them. run() zeroes the weights and calls onAnimatorIK, during which
 * the setters are meant to fill goals_ and lookAt_; solve() then reads both and notes the bones it
 * is about to turn in touched_. undoLast() reads that record back and empties it, so it belongs
 * between one solve and the next: an entry left over would keep its older starting rotation.
 */
#include "engine/animation/AnimatorIKPass.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <glm/gtc/constants.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/LookAtSolver.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace fw {

namespace {

// Share of the look-at turn the chest takes at body weight 1; the head does
// the rest from where the chest leaves it.
constexpr float kChestShare = 0.3f;

bool finiteVec(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finiteQuat(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// Infinity reads as 0 too, not as 1. The finite test has to come first because std::clamp hands a
// NaN back unchanged.
float unitWeight(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }

// The bones of each limb chain, upper → lower → end, by goal.
struct Chain {
  HumanBone upper, lower, end;
};
// Rows follow the order of AvatarIKGoal, since solve() uses the goal's number as the index: row 2
// is LeftHand. kGoalNames keeps the same order.
constexpr Chain kChains[kAvatarIKGoalCount] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};
constexpr const char* kGoalNames[kAvatarIKGoalCount] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};

// Out-of-range enum values (a cast from a bad number) fall on the nearest goal.
std::size_t goalIndex(AvatarIKGoal g) {
  return static_cast<std::size_t>(std::clamp(static_cast<int>(g), 0, kAvatarIKGoalCount - 1));
}
// A hint shares the GoalState of its limb. That works because both enums list the limbs in the
// same order: LeftElbow is 2, and so is LeftHand.
std::size_t hintIndex(AvatarIKHint h) {
  return static_cast<std::size_t>(std::clamp(static_cast<int>(h), 0, kAvatarIKGoalCount - 1));
}

}  // namespace

AnimatorIKPass::GoalState& AnimatorIKPass::goal(AvatarIKGoal g) { return goals_[goalIndex(g)]; }
const AnimatorIKPass::GoalState& AnimatorIKPass::goal(AvatarIKGoal g) const { return goals_[goalIndex(g)]; }
AnimatorIKPass::GoalState& AnimatorIKPass::hint(AvatarIKHint h) { return goals_[hintIndex(h)]; }

// ---- goals ---------------------------------------------------------------------

bool AnimatorIKPass::setPosition(AvatarIKGoal g, const glm::vec3& worldPosition) {
  if (!finiteVec(worldPosition)) return false;
  goal(g).position = worldPosition;
  return true;
}

bool AnimatorIKPass::setRotation(AvatarIKGoal g, const glm::quat& worldRotation) {
  float len = glm::length(worldRotation);
  // Written as a negated comparison so that a NaN length is refused as well. A length near 0 has
  // no direction to normalize.
  if (!finiteQuat(worldRotation) || !(len > 1e-6f)) return false;
  // Callers may pass an unnormalized rotation: (2, 0, 0, 0) is stored as (1, 0, 0, 0).
  goal(g).rotation = worldRotation / len;
  return true;
}

void AnimatorIKPass::setPositionWeight(AvatarIKGoal g, float weight) { goal(g).positionWeight = unitWeight(weight); }
void AnimatorIKPass::setRotationWeight(AvatarIKGoal g, float weight) { goal(g).rotationWeight = unitWeight(weight); }
glm::vec3 AnimatorIKPass::position(AvatarIKGoal g) const { return goal(g).position; }
glm::quat AnimatorIKPass::rotation(AvatarIKGoal g) const { return goal(g).rotation; }
float AnimatorIKPass::positionWeight(AvatarIKGoal g) const { return goal(g).positionWeight; }
float AnimatorIKPass::rotationWeight(AvatarIKGoal g) const { return goal(g).rotationWeight; }

bool AnimatorIKPass::setHintPosition(AvatarIKHint h, const glm::vec3& worldPosition) {
  if (!finiteVec(worldPosition)) return false;
  GoalState& g = hint(h);
  g.hint = worldPosition;
  // A lower hint weight has to be set after the position, because this line overwrites it.
  g.hintWeight = 1.0f;
  return true;
}

void AnimatorIKPass::setHintPositionWeight(AvatarIKHint h, float weight) { hint(h).hintWeight = unitWeight(weight); }

bool AnimatorIKPass::setLookAtPosition(const glm::vec3& worldPosition) {
  if (!finiteVec(worldPosition)) return false;
  lookAt_.position = worldPosition;
  return true;
}

void AnimatorIKPass::setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                                     float clampWeight) {
  lookAt_.weight = unitWeight(weight);
  lookAt_.body = unitWeight(bodyWeight);
  lookAt_.head = unitWeight(headWeight);
  lookAt_.eyes = unitWeight(eyesWeight);
  lookAt_.clamp = unitWeight(clampWeight);
}

// ---- the pass ------------------------------------------------------------------

void AnimatorIKPass::run(GameObject& owner, World* world, const AnimatorController& controller) {
  // Only weights are cleared. Positions, rotations, hints and the look-at shares keep their last
  // values, so a component that sets just a weight again aims at the previous target.
  for (GoalState& g : goals_) {
    g.positionWeight = g.rotationWeight = g.hintWeight = 0.0f;
  }
  lookAt_.weight = 0.0f;
  inPass_ = true;
  for (std::size_t l = 0; l < controller.layers.size(); ++l) {
    if (l != 0 && !controller.layers[l].ikPass) continue;
    // By index: a component may add another while it runs.
    for (std::size_t i = 0; i < owner.components().size(); ++i) {
      // size() is read again on each turn, so a component appended during a call is reached in
      // this same layer.
      Component* comp = owner.components()[i].get();
      if (!comp->isActiveAndEnabled()) continue;
      try {
        comp->onAnimatorIK(static_cast<int>(l));
      } catch (const std::exception& e) {
        if (world) world->reportFault(comp, "onAnimatorIK", e.what());
      } catch (...) {
        if (world) world->reportFault(comp, "onAnimatorIK", "unknown exception");
      }
    }
  }
  // Exceptions from onAnimatorIK are caught inside the loop, so a throwing component does not keep
  // the pass open.
  inPass_ = false;
}

// The first entry for a bone wins: if look-at and a limb both turn it, `before` must stay the
// rotation from ahead of the first turn. `after` is a placeholder until the end of solve().
void AnimatorIKPass::touch(Transform* bone) {
  if (!bone) return;
  for (const Touched& t : touched_) {
    if (t.bone.get() == bone) return;
  }
  touched_.push_back(Touched{Ref<Transform>(bone), bone->localRotation(), bone->localRotation()});
}

void AnimatorIKPass::undoLast() {
  for (const Touched& t : touched_) {
    Transform* bone = t.bone.get();
    // Exact comparison is intended: `after` was read back from the same bone, so any difference
    // means something else has turned it since, and that rotation is kept.
    if (bone && bone->localRotation() == t.after) bone->setLocalRotation(t.before);
  }
  touched_.clear();
}

void AnimatorIKPass::solve(const HumanBones& bones, const Facings& facings, const Warn& warn) {
  auto human = [&](HumanBone bone) { return bones[static_cast<std::size_t>(bone)].get(); };
  // Body first: turning the chest moves the shoulders the hands hang from.
  if (lookAt_.weight > 0.0f) {
    // The clamp weight narrows the allowed turn: 0 allows pi (180 degrees), 0.5 allows 90 degrees
    // and 1 allows none.
    const float maxAngle = (1.0f - lookAt_.clamp) * glm::pi<float>();
    auto turn = [&](HumanBone bone, float share) {
      Transform* t = human(bone);
      if (t && share > 0.0f) {
        touch(t);
        LookAtSolver::turn(*t, facings[static_cast<std::size_t>(bone)], lookAt_.position, share, maxAngle);
      }
    };
    if (!human(HumanBone::Head)) warn("lookat:head", "look-at needs a Head bone (avatar or a child named Head)");
    // Without a Chest bone the Spine takes the body's share; if that is missing too, turn() skips
    // it.
    HumanBone chest = human(HumanBone::Chest) ? HumanBone::Chest : HumanBone::Spine;
    // With weight 1 and body 0.5 the chest gets a share of 0.15. The order runs from chest to head
    // to eyes, so each turn starts from where the earlier ones left the bone.
    turn(chest, lookAt_.weight * lookAt_.body * kChestShare);
    turn(HumanBone::Head, lookAt_.weight * lookAt_.head);
    turn(HumanBone::LeftEye, lookAt_.weight * lookAt_.eyes);
    turn(HumanBone::RightEye, lookAt_.weight * lookAt_.eyes);
  }
  for (int g = 0; g < kAvatarIKGoalCount; ++g) {
    const GoalState& state = goals_[static_cast<std::size_t>(g)];
    // A hint weight alone does not start a limb; it only steers one that has a position or
    // rotation weight.
    if (!(state.positionWeight > 0.0f) && !(state.rotationWeight > 0.0f)) continue;
    const Chain& chain = kChains[g];
    Transform* upper = human(chain.upper);
    Transform* lower = human(chain.lower);
    Transform* end = human(chain.end);
    if (!upper || !lower || !end) {
      // The goal number is part of the key, so each incomplete limb gets its own warning.
      warn(str("ikchain:", g), str("IK goal ", kGoalNames[g], " needs the bones ", humanBoneName(chain.upper), ", ",
                                   humanBoneName(chain.lower), " and ", humanBoneName(chain.end), "; goal skipped"));
      continue;
    }
    TwoBoneIK::Goal target;
    target.position = state.position;
    target.rotation = state.rotation;
    target.positionWeight = state.positionWeight;
    target.rotationWeight = state.rotationWeight;
    target.hint = state.hint;
    target.hintWeight = state.hintWeight;
    // All three must be recorded before the solver runs, or `before` would already hold an IK
    // rotation.
    touch(upper);
    touch(lower);
    touch(end);
    TwoBoneIK::solve(*upper, *lower, *end, target);
  }
  // Done once after all solving, because a later step may turn a bone again and undoLast()
  // compares with the final rotation.
  for (Touched& t : touched_) {
    if (Transform* bone = t.bone.get()) t.after = bone->localRotation();
  }
}

}  // namespace fw
