#pragma once
// Keeps each registered Joint's Bullet constraint in step with its bodies:
// makes it once both bodies are in the simulation, and makes it again when a
// body, the joint's settings or a centre of mass changes. The connected side
// keeps the joint frame where it was when first made for that pair of bodies
// (physics layer only).
#include <cstddef>
#include <memory>
#include <vector>

namespace fw {

class BulletWorld;
class PhysicsWorld;
struct BodyState;
struct JointState;

class JointSync {
 public:
  JointSync(const PhysicsWorld& owner, BulletWorld& bullet, std::vector<std::unique_ptr<JointState>>& joints);

  // Before each step: every joint made, kept or remade.
  void syncJoints();
  void destroyConstraint(JointState& js);
  // Takes out every constraint that holds `b` (it leaves the simulation).
  void destroyConstraintsOf(BodyState& b);
  // Joints whose constraint is in the simulation.
  std::size_t activeCount() const;

 private:
  const PhysicsWorld& owner_;
  BulletWorld& bullet_;
  std::vector<std::unique_ptr<JointState>>& joints_;
};

}  // namespace fw
