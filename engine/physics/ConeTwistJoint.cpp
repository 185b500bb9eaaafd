#include "engine/physics/ConeTwistJoint.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/constants.hpp>

namespace fw {

Joint::JointKey ConeTwistJoint::jointKey() const {
  JointKey k = Joint::jointKey();
  k[7] = twistLimit;
  k[8] = swing1Limit;
  k[9] = swing2Limit;
  k[10] = swingAxis.x;
  k[11] = swingAxis.y;
  k[12] = swingAxis.z;
  return k;
}

glm::mat3 ConeTwistJoint::frameBasis() const {
  // Bullet's cone twist: x is the twist axis, y and z the swing axes.
  return basisFrom(axis, swingAxis);
}

btTypedConstraint* ConeTwistJoint::createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const {
  auto limit = [](float degrees) { return glm::radians(std::clamp(degrees, 0.0f, 180.0f)); };
  auto* cone = new btConeTwistConstraint(a, b, frameA, frameB);
  // Bullet's first swing span turns about the frame's z axis, the second about y.
  cone->setLimit(limit(swing2Limit), limit(swing1Limit), limit(twistLimit));
  return cone;
}

void ConeTwistJoint::describe(Reflect<ConeTwistJoint>& r) {
  describeJoint(r);
  r.field("swingAxis", &ConeTwistJoint::swingAxis);
  r.field("twistLimit", &ConeTwistJoint::twistLimit);
  r.field("swing1Limit", &ConeTwistJoint::swing1Limit);
  r.field("swing2Limit", &ConeTwistJoint::swing2Limit);
}

}  // namespace fw
