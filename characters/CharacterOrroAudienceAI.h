#pragma once
// A spectator that only watches: at its first frame it cross-fades to a
// random crowd animation (0.5 s) and keeps it; it never reacts to the win.
// It declares the victory list like the cheering spectator but never uses it.
#include "characters/AudienceMember.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class CharacterOrroAudienceAI : public AudienceMember {
 public:
  void start() override;

  static void describe(Reflect<CharacterOrroAudienceAI>& r);
};

}  // namespace fw
