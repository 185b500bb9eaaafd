#pragma once
// On the panel that opens level 1 (the welcome card): while the panel is
// shown, game time is held at the ride's pause scale, so neither the level
// clock nor the bicycle moves while the player reads it. The panel's button
// goes on with the ride through GameManager.ResumeGame, which sets the time
// scale back to 1 and shows the in-ride controls.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class OpeningPause : public Component {
 public:
  void onEnable() override;

  static void describe(Reflect<OpeningPause>&) {}
};

}  // namespace fw
