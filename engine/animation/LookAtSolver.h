#pragma once
// Turns a bone so that its facing axis points toward a world point, by a
// weight and within an angle. The animator's look-at turns the chest a
// little (body weight), then the head (head weight) and the eyes, each
// toward the point from where it then stands.
#include <glm/glm.hpp>

namespace fw {

class Transform;

class LookAtSolver {
 public:
  // `forwardLocal`: the bone's facing axis in its own space. `weight` 0..1 is
  // the share of the turn taken; `maxRadians` caps the whole turn. A point at
  // the bone's own position leaves the bone as it is.
  static void turn(Transform& bone, const glm::vec3& forwardLocal, const glm::vec3& target, float weight,
                   float maxRadians);
};

}  // namespace fw
