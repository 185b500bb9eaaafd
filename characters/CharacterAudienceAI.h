#pragma once
// A spectator that cheers a won ride. First frame: a random crowd animation
// (0.5 s cross-fade), then the Victory routine: wait until the ride is won,
// then cross-fade to a random victory animation (0.5 s) and, when the
// spectator has an audio source with a clip (the crowd's cheer loop, given to
// one spectator of each group), play it.
//
// The win is GameManager's latched `levelWon` (asked through RideLink),
// tested once per frame: the ride's one-frame `isWin` signal is cleared by
// the win routine in the frame it is seen, so a spectator tested after it
// would miss it, and `isWin` is also raised by a finish reached after a
// fail, which is no win. A ride that fails leaves the spectator in its crowd
// animation. An empty victory list skips the cross-fade with a log line.
#include "characters/AudienceMember.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class CharacterAudienceAI : public AudienceMember {
 public:
  Routine Victory();

  void start() override;

  static void describe(Reflect<CharacterAudienceAI>& r);
};

}  // namespace fw
