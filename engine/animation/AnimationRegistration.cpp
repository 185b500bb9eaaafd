/*
 * Binds the Animator class to the string "Animator" in the shared TypeRegistry.
 */
#include "engine/animation/AnimationRegistration.h"

#include "engine/animation/Animator.h"
#include "engine/core/TypeRegistry.h"

namespace fw {

void registerAnimationComponents() { TypeRegistry::instance().add<Animator>("Animator"); }

}  // namespace fw
