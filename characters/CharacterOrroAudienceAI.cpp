/*
 * Gives a spectator one random crowd animation at its start and takes no further step, whether or
 * not that animation could play.
 */
#include "characters/CharacterOrroAudienceAI.h"

namespace fw {

void CharacterOrroAudienceAI::start() { startCrowd(); }

void CharacterOrroAudienceAI::describe(Reflect<CharacterOrroAudienceAI>& r) {
  r.field("animationsNames", &CharacterOrroAudienceAI::animationsNames);
  r.field("victoryAnimationsNames", &CharacterOrroAudienceAI::victoryAnimationsNames);
  r.field("animController", &CharacterOrroAudienceAI::animController);
}

}  // namespace fw
