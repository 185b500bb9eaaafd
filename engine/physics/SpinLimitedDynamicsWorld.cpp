/*
 * Caps the spin of active dynamic bodies just before their poses move, asking the spinLimit_
 * callback for each body's limit; without a callback nothing is clamped.
 */
#include "engine/physics/SpinLimitedDynamicsWorld.h"

namespace fw {

SpinLimitedDynamicsWorld::SpinLimitedDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                                   btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {}

void SpinLimitedDynamicsWorld::clampSpin(btRigidBody& body, btScalar limit) {
  // The negated test also skips a NaN limit, which `limit < 0` would let through.
  if (!(limit >= btScalar(0))) return;
  const btVector3 w = body.getAngularVelocity();
  const btScalar speed = w.length();
  // Scaling keeps the spin axis: 20 rad/s with a limit of 7 is multiplied by 0.35.
  if (speed > limit) body.setAngularVelocity(speed > btScalar(0) ? w * (limit / speed) : btVector3(0, 0, 0));
}

void SpinLimitedDynamicsWorld::clampAllSpins() {
  if (!spinLimit_) return;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject() || !body.isActive()) continue;
    clampSpin(body, spinLimit_(body));
  }
}

void SpinLimitedDynamicsWorld::integrateTransforms(btScalar timeStep) {
  // The solver's velocities are final here; the poses move next.
  clampAllSpins();
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

}  // namespace fw
