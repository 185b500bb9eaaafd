/*
 * Plays a spectator's crowd animation and lets a coroutine wait for the win to switch to cheering.
 * The animator comes from AudienceMember, and the win is polled, so nothing has to notify the
 * spectator.
 */
#include "characters/CharacterAudienceAI.h"

#include "common/RideLink.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace fw {

void CharacterAudienceAI::start() {
  // Without a crowd animation the Victory routine is not started either, so such a spectator also
  // stays silent at the win.
  if (!startCrowd()) return;
  startRoutine(Victory());
}

Routine CharacterAudienceAI::Victory() {
  co_await waitUntil([] { return RideLink::levelWon(); });
  crossFadeRandom(victoryAnimationsNames, "victoryAnimationsNames");
  // Does not depend on the cross-fade above: a spectator with no victory states can still sound
  // the cheer.
  if (auto* cheer = getComponent<AudioSource>(); cheer != nullptr && cheer->clip) {
    cheer->play();
    Log::info("CHAR",
              str(describePath(), ": the crowd cheers (\"", cheer->clip->name(), "\" at volume ", cheer->volume, ")"));
  }
}

void CharacterAudienceAI::describe(Reflect<CharacterAudienceAI>& r) {
  r.field("animationsNames", &CharacterAudienceAI::animationsNames);
  r.field("victoryAnimationsNames", &CharacterAudienceAI::victoryAnimationsNames);
  r.field("animController", &CharacterAudienceAI::animController);
  r.method("Victory", &CharacterAudienceAI::Victory);
}

}  // namespace fw
