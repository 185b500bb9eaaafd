#pragma once
// On the mode screen: each time the screen shows, a stored 1 under
// "TimeTraimMode" / "CarriermMode" hides that mode button's lock overlay and
// makes the button pressable. It only ever unlocks: any other value leaves
// the overlay and the button as the scene made them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class ModeSelection : public Component {
 public:
  Ref<GameObject> lockCarrierMode;
  Ref<GameObject> LockTimeTrai;
  Ref<GameObject> ButtonCarrierMode;
  Ref<GameObject> ButtonTimeTrailMode;

  void onEnable() override;

  static void describe(Reflect<ModeSelection>& r);
};

}  // namespace fw
