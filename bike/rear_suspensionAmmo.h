#pragma once
// The rear shock absorber of a full-suspension bicycle: a component on the
// shock's object, which hangs from its mount on the frame. Every frame it
// turns the shock to look at `target` (the eye on the swing arm, world up),
// so the shock stays aligned between its two mounts as the arm swings, and
// sets the coil's local scale to (1, −5 × q.x + 0.5, 1), q the swing arm's
// local rotation: the coil grows as the arm drops (the wheel hangs) and
// shortens as it rises (the wheel is pushed up). The coil's object is a
// pivot at the frame end with its y axis along the shock; the coil mesh
// hangs off it, so the scale stretches it from that end.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class rear_suspensionAmmo : public Component {
 public:
  // Coil scale: kSpringRest + kSpringPerQx × q.x along its length.
  static constexpr float kSpringPerQx = -5.0f;
  static constexpr float kSpringRest = 0.5f;

  // scene: the mount the shock points at.
  Ref<Transform> target;
  // scene: the spring coil.
  Ref<Transform> ammoSpring;
  // scene: the swing arm.
  Ref<Transform> pendulumAngle;

  void update() override;

  static void describe(Reflect<rear_suspensionAmmo>& r);
};

}  // namespace fw
