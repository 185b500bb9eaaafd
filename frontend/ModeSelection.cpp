/*
 * Lifts the locks on the mode screen: onEnable reads two stored flags and, for each that equals 1,
 * passes that mode's overlay and button to unlock.
 */
#include "frontend/ModeSelection.h"

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"

namespace fw {

namespace {

// The two halves are independent: without an overlay the button is still enabled, and an object
// that has no Button is passed over.
void unlock(GameObject* lock, GameObject* buttonObject) {
  if (lock != nullptr) lock->setActive(false);
  if (buttonObject == nullptr) return;
  if (Button* b = buttonObject->getComponent<Button>()) b->interactable = true;
}

}  // namespace

void ModeSelection::onEnable() {
  if (Prefs::getInt(PrefKeys::kTimeTraimMode, 0) == 1) unlock(LockTimeTrai.get(), ButtonTimeTrailMode.get());
  if (Prefs::getInt(PrefKeys::kCarriermMode, 0) == 1) unlock(lockCarrierMode.get(), ButtonCarrierMode.get());
}

void ModeSelection::describe(Reflect<ModeSelection>& r) {
  r.field("lockCarrierMode", &ModeSelection::lockCarrierMode);
  r.field("LockTimeTrai", &ModeSelection::LockTimeTrai);
  r.field("ButtonCarrierMode", &ModeSelection::ButtonCarrierMode);
  r.field("ButtonTimeTrailMode", &ModeSelection::ButtonTimeTrailMode);
}

}  // namespace fw
