/*
 * Ties each character component type to the name string it is registered under; the strings are
 * separate from the class names, so renaming a class does not change its registered name.
 */
#include "characters/CharacterRegistration.h"

#include "characters/CharacterAI.h"
#include "characters/CharacterAITaunters.h"
#include "characters/CharacterAudienceAI.h"
#include "characters/CharacterOrroAudienceAI.h"
#include "characters/ObjectToBeHit.h"
#include "engine/core/TypeRegistry.h"

namespace fw {

void registerCharacterComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<CharacterAI>("CharacterAI");
  r.add<CharacterAITaunters>("CharacterAITaunters");
  r.add<CharacterAudienceAI>("CharacterAudienceAI");
  r.add<CharacterOrroAudienceAI>("CharacterOrroAudienceAI");
  r.add<ObjectToBeHit>("ObjectToBeHit");
}

}  // namespace fw
