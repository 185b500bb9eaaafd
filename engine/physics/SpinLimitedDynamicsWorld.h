#pragma once
// Bullet's discrete dynamics world with the engine's angular speed limit
// (Rigidbody::maxAngularVelocity) applied inside the step, after the contact
// solver has settled the step's velocities and before the poses move by them
// (physics layer only: includes Bullet).
//
// Within one step Bullet integrates gravity into the velocities
// (predictUnconstraintMotion), solves contacts and joints (solveConstraints),
// then moves every pose by its velocity × dt (integrateTransforms). A limit
// read after the step would only trim the velocity the next step starts
// with, while the pose had already turned by the unlimited speed: a body at
// 20 rad/s with a limit of 7 turned 22.9° in a 0.02 s step instead of 8.0°.
// Here the limit runs at the start of integrateTransforms, so a body never
// turns more than limit × dt in a step.
#include <btBulletDynamicsCommon.h>

#include <functional>

namespace fw {

class SpinLimitedDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  // rad/s allowed for a dynamic body; a value below 0 leaves the body alone.
  using SpinLimit = std::function<btScalar(const btRigidBody&)>;

  SpinLimitedDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                           btCollisionConfiguration* config);

  void setSpinLimit(SpinLimit limit) { spinLimit_ = std::move(limit); }

  // Scales `body`'s angular velocity down to `limit` rad/s when it is faster.
  static void clampSpin(btRigidBody& body, btScalar limit);
  // clampSpin on every active dynamic body, with its limit.
  void clampAllSpins();

 protected:
  void integrateTransforms(btScalar timeStep) override;

 private:
  SpinLimit spinLimit_;
};

}  // namespace fw
