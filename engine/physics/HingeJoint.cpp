#include "engine/physics/HingeJoint.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>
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
  // Bullet's hinge turns about the frame's z axis.
  glm::mat3 b = basisFrom(axis, glm::vec3(0.0f, 1.0f, 0.0f));
  return glm::mat3(b[1], b[2], b[0]);
}

btTypedConstraint* HingeJoint::createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                const btTransform& frameB) const {
  auto* hinge = new btHingeConstraint(a, b, frameA, frameB, false);
  if (useLimits) {
    float low = std::clamp(std::min(minAngle, maxAngle), -180.0f, 180.0f);
    float high = std::clamp(std::max(minAngle, maxAngle), -180.0f, 180.0f);
    hinge->setLimit(glm::radians(low), glm::radians(high));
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
