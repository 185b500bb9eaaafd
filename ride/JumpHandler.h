#pragma once
// On the player's bicycle: a ground probe. Each physics step it casts a ray
// from the object's position along its local down direction, kProbeLength
// long; onGround is true when the ray hits a collider tagged "Ground". The
// last enabled probe is `Instance`. Nothing else in the ride reads it yet.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class JumpHandler : public Component {
 public:
  static constexpr float kProbeLength = 0.32f;  // m
  static constexpr const char* kGroundTag = "Ground";

  static Ref<JumpHandler> Instance;
  bool onGround = false;
  RaycastHit hit;  // the last ray hit

  void onEnable() override;
  void fixedUpdate() override;

  static void describe(Reflect<JumpHandler>& r);
};

}  // namespace fw
