/*
 * Adds the two audio components to the shared TypeRegistry, each under a string equal to its class
 * name.
 */
#include "engine/audio/AudioRegistration.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace fw {

void registerAudioComponents() {
  TypeRegistry& registry = TypeRegistry::instance();
  registry.add<AudioSource>("AudioSource");
  registry.add<AudioListener>("AudioListener");
}

}  // namespace fw
