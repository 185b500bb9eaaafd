#pragma once
// Poses between the game's transforms and Bullet (physics layer only).
//
// Before a step, transforms the game moved are pushed: a static collider is
// placed again, a body teleports, a kinematic body takes its movePosition /
// moveRotation target. After a step the simulated poses are written back,
// parents before children, and each body keeps the poses of its last two
// steps for interpolation.
//
// Interpolation: a body with interpolation on shows the blend of its last two
// poses for the time elapsed since the latest step (interpolate(), before
// lateUpdate and rendering); restoreSimulated() at the start of the next frame
// puts the simulated pose back before any fixedUpdate runs. A transform the
// game moved in between is left as the game set it (a teleport).
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw {

class BodyBuilder;
class BulletWorld;
struct BodyState;
struct ColliderState;
struct TimeState;

class PoseSync {
 public:
  PoseSync(BulletWorld& bullet, BodyBuilder& builder, std::vector<std::unique_ptr<BodyState>>& bodies,
           std::vector<std::unique_ptr<ColliderState>>& colliders);

  // Static colliders the game moved or changed are placed again; a collider
  // that now sits below a body marks the structure dirty. Unless
  // `staticOnly`, bodies too: teleports, kinematic targets, layer changes.
  void pushTransforms(bool staticOnly);
  // After a step: simulated poses to the transforms, and the pose history.
  void writeBack();
  // Blends interpolated bodies between their last two poses (by `ts`'s time
  // since the latest step).
  void interpolate(const TimeState& ts);
  // Puts the simulated pose back on bodies that show a blend.
  void restoreSimulated();

  // A teleport of one body to `position`/`rotation` (its transform already there).
  void teleport(BodyState& b, const glm::vec3& position, const glm::quat& rotation);
  // The object pose Bullet holds for `b`; false before it has been placed.
  static bool simulatedPose(const BodyState& b, glm::vec3& position, glm::quat& rotation);

 private:
  void placeTriggers(BodyState& b);

  BulletWorld& bullet_;
  BodyBuilder& builder_;
  std::vector<std::unique_ptr<BodyState>>& bodies_;
  std::vector<std::unique_ptr<ColliderState>>& colliders_;
};

}  // namespace fw
