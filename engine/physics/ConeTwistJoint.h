#pragma once
// A ball joint with limits, for ragdoll shoulders, hips and necks: the
// connected body may twist about `axis` by up to ±twistLimit, and swing the
// axis away by up to ±swing1Limit about `swingAxis` and ±swing2Limit about
// the third axis (axis × swingAxis). Degrees, 0..180 (swing1Limit at most
// 85: the three angles are read twist, swing1, swing2 in turn, and the middle
// one must stay short of a right angle).
#include "engine/physics/Joint.h"

namespace fw {

class ConeTwistJoint : public Joint {
 public:
  glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};
  float twistLimit = 20.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;

  JointKey jointKey() const override;
  glm::mat3 frameBasis() const override;
  btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                      const btTransform& frameB) const override;

  static void describe(Reflect<ConeTwistJoint>& r);
};

}  // namespace fw
