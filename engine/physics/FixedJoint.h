#pragma once
// Holds the connected body in its starting pose relative to this one.
#include "engine/physics/Joint.h"

namespace fw {

class FixedJoint : public Joint {
 public:
  glm::mat3 frameBasis() const override { return glm::mat3(1.0f); }
  btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                      const btTransform& frameB) const override;

  static void describe(Reflect<FixedJoint>& r);
};

}  // namespace fw
