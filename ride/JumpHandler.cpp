/*
 * Refreshes a downward ground probe every physics step, so onGround is recomputed each time and
 * not latched.
 */
#include "ride/JumpHandler.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace fw {

Ref<JumpHandler> JumpHandler::Instance;

void JumpHandler::onEnable() { Instance = this; }

void JumpHandler::fixedUpdate() {
  RaycastHit probe;
  const bool any = Physics::raycast(transform()->position(), -transform()->up(), probe, kProbeLength);
  Collider* ground = any ? probe.collider.get() : nullptr;
  onGround = ground != nullptr && ground->compareTag(kGroundTag);
  // On a miss hit keeps the last contact, so it can be older than onGround.
  if (any) hit = probe;
}

void JumpHandler::describe(Reflect<JumpHandler>& r) { r.field("onGround", &JumpHandler::onGround); }

}  // namespace fw
