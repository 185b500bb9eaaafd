/*
 * Creates the Bullet constraint that locks two bodies together at the given joint frames, and
 * reflects no fields of its own.
 */
#include "engine/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

namespace fw {

btTypedConstraint* FixedJoint::createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                const btTransform& frameB) const {
  return new btFixedConstraint(a, b, frameA, frameB);
}

void FixedJoint::describe(Reflect<FixedJoint>& r) { describeJoint(r); }

}  // namespace fw
