#pragma once
// The consent line of the menu's settings screen: shows whether data may
// leave the device and lets the player change the answer. GiveConsent
// stores consent 1 and tells Vexa "true" (the game goes on, nothing reloads);
// ConsentWithDrawn stores 0, forgets the answer, tells Vexa "false" and
// reloads the first scene, which asks again. The status text and the two
// buttons follow the stored answer each time the screen is shown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

namespace fw {

class ConsentSettings : public Component {
 public:
  Ref<Text> statusText;
  Ref<GameObject> giveButton;      // shown while consent is not given
  Ref<GameObject> withdrawButton;  // shown while it is

  void GiveConsent();
  void ConsentWithDrawn();
  void refresh();

  void onEnable() override;

  static void describe(Reflect<ConsentSettings>& r);
};

}  // namespace fw
