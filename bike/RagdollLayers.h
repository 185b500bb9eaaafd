#pragma once
// The rider's ragdoll and the bicycle's body keep apart: the bicycle's body
// sits on its own layer, and the ragdoll's layer (BikeLayers::kRagdoll) does
// not collide with it. The bicycle's collision box is a rough hull of the
// frame with the rider's legs inside it, so a ragdoll spawned in the rider's
// pose would otherwise start deep inside it and be thrown out (or lie on the
// box, in the air above the frame). Both still collide with everything else.
namespace fw {

class RagdollLayers {
 public:
  // The bicycle's body (the object with bicycle_code and its Rigidbody).
  static constexpr int kBicycle = 8;
  static constexpr const char* kBicycleName = "Bicycle";

  // Names the layer (scene files then name it); call once at start-up.
  static void define();
  // Sets the collision matrix of the current World's physics (idempotent).
  static void keepRagdollOffBicycle();
};

}  // namespace fw
