#pragma once
// A hinge: the connected body turns only about `axis` through `anchor`,
// optionally between minAngle and maxAngle (degrees, −180..180, measured
// from the starting relation).
#include "engine/physics/Joint.h"

namespace fw {

class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  float minAngle = -45.0f;
  float maxAngle = 45.0f;

  JointKey jointKey() const override;
  glm::mat3 frameBasis() const override;
  btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                      const btTransform& frameB) const override;

  static void describe(Reflect<HingeJoint>& r);
};

}  // namespace fw
