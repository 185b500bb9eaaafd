#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <glm/gtc/constants.hpp>

namespace fw {

Joint::JointKey HingeJoint::jointKey() const {
  JointKey k = Joint::jointKey();
  k[7] = useLimits ? 1.0f : 0.0f;
  k[8] = minAngle;
  k[9] = maxAngle;
  return k;
}

glm::mat3 HingeJoint::frameBasis() const {
  // The joint turns about the frame's z axis.
  glm::mat3 b = basisFrom(axis, glm::vec3(0.0f, 1.0f, 0.0f));
  return glm::mat3(b[1], b[2], b[0]);
}

btTypedConstraint* HingeJoint::createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                const btTransform& frameB) const {
  // A six-axis constraint with everything locked but the turn about z: it
  // holds its anchor much tighter than Bullet's hinge under load.
  auto* hinge = new btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ);
  hinge->setLinearLowerLimit(btVector3(0.0f, 0.0f, 0.0f));
  hinge->setLinearUpperLimit(btVector3(0.0f, 0.0f, 0.0f));
  if (useLimits) {
    float low = std::clamp(std::min(minAngle, maxAngle), -180.0f, 180.0f);
    float high = std::clamp(std::max(minAngle, maxAngle), -180.0f, 180.0f);
    hinge->setAngularLowerLimit(btVector3(0.0f, 0.0f, glm::radians(low)));
    hinge->setAngularUpperLimit(btVector3(0.0f, 0.0f, glm::radians(high)));
  } else {
    hinge->setAngularLowerLimit(btVector3(0.0f, 0.0f, 1.0f));  // lower above upper: free
    hinge->setAngularUpperLimit(btVector3(0.0f, 0.0f, -1.0f));
  }
  return hinge;
}

void HingeJoint::describe(Reflect<HingeJoint>& r) {
  describeJoint(r);
  r.field("useLimits", &HingeJoint::useLimits);
  r.field("minAngle", &HingeJoint::minAngle);
  r.field("maxAngle", &HingeJoint::maxAngle);
}

}  // namespace fw
