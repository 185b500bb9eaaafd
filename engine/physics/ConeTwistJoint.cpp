#include "engine/physics/ConeTwistJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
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
  // x is the twist axis, y the swing axis, z the third.
  return basisFrom(axis, swingAxis);
}

btTypedConstraint* ConeTwistJoint::createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const {
  // A six-axis constraint with the position locked and the three rotations
  // limited holds far better than Bullet's cone twist when the joined bodies
  // have small inertia (ragdoll limbs). Angles are read x (twist), then y
  // (swing about swingAxis), then z; the middle one must stay short of 90°.
  auto limit = [](float degrees, float most) { return glm::radians(std::clamp(degrees, 0.0f, most)); };
  auto* joint = new btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ);
  joint->setLinearLowerLimit(btVector3(0.0f, 0.0f, 0.0f));
  joint->setLinearUpperLimit(btVector3(0.0f, 0.0f, 0.0f));
  const btVector3 span(limit(twistLimit, 180.0f), limit(swing1Limit, 85.0f), limit(swing2Limit, 180.0f));
  joint->setAngularLowerLimit(-span);
  joint->setAngularUpperLimit(span);
  return joint;
}

void ConeTwistJoint::describe(Reflect<ConeTwistJoint>& r) {
  describeJoint(r);
  r.field("swingAxis", &ConeTwistJoint::swingAxis);
  r.field("twistLimit", &ConeTwistJoint::twistLimit);
  r.field("swing1Limit", &ConeTwistJoint::swing1Limit);
  r.field("swing2Limit", &ConeTwistJoint::swing2Limit);
}

}  // namespace fw
