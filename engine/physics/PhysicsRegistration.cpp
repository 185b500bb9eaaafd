/*
 * Enters ten physics component types in the type registry singleton, each under a string equal to
 * its class name. The strings are lookup keys separate from the C++ names, so renaming a class
 * leaves its key alone, while editing a string changes what a lookup has to ask for.
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace fw {

void registerPhysicsComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<Rigidbody>("Rigidbody");
  r.add<BoxCollider>("BoxCollider");
  r.add<SphereCollider>("SphereCollider");
  r.add<CapsuleCollider>("CapsuleCollider");
  r.add<MeshCollider>("MeshCollider");
  r.add<HeightfieldCollider>("HeightfieldCollider");
  r.add<HingeJoint>("HingeJoint");
  r.add<ConeTwistJoint>("ConeTwistJoint");
  r.add<FixedJoint>("FixedJoint");
  r.add<WheelCollider>("WheelCollider");
}

}  // namespace fw
