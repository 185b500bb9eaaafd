/*
 * Opens or locks the trial buttons each time the screen is enabled, and starts the trial whose
 * button is pressed. Unlock_Trials() sets each button's state and binds its click to SelectTrial()
 * with the button's index. SelectTrial() stores the choice before it activates the loading panel,
 * so the preferences are already in place when loading begins.
 */
#include "frontend/TrialLevelSelection.h"

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "frontend/TestModeSwitch.h"

namespace fw {

// The bound is inclusive: an unlock count of 0 still opens trial 0, and 3 opens trials 0 to 3.
bool TrialLevelSelection::isPlayable(int unlocked, int currentLevel) {
  return currentLevel >= 0 && currentLevel <= unlocked;
}

void TrialLevelSelection::onEnable() { Unlock_Trials(); }

void TrialLevelSelection::Unlock_Trials() {
  // In test mode the count is the list's size, one above the last index, so every entry passes
  // isPlayable().
  const int unlocked = TestModeSwitch::on() ? static_cast<int>(Trials.size()) : Prefs::getInt(PrefKeys::kUnlockLevel);
  for (std::size_t n = 0; n < Trials.size(); ++n) {
    GameObject* entry = Trials[n].get();
    // An empty entry is skipped but keeps its index, so the trials after it keep their level
    // numbers.
    if (entry == nullptr) continue;
    Button* button = entry->getComponent<Button>();
    if (button == nullptr) {
      Log::error("CONFIG", str(describePath(), ": trial entry \"", entry->name(), "\" has no Button"));
      continue;
    }
    const bool open = isPlayable(unlocked, static_cast<int>(n));
    button->interactable = open;
    if (Transform* lock = entry->transform()->find("Lock")) lock->gameObject()->setActive(!open);
    // One listener per button, however often the screen shows.
    auto old = handlers_.find(button);
    // Without this removal, each showing of the screen would add one more SelectTrial() call per
    // click.
    if (old != handlers_.end()) button->onClick.removeListener(old->second);
    const int level = static_cast<int>(n);
    handlers_[button] = button->onClick.addListener([this, level]() { SelectTrial(level); });
  }
}

void TrialLevelSelection::SelectTrial(int currentLevel) {
  Prefs::setInt(PrefKeys::kMode, kTrialMode);
  Prefs::setString(PrefKeys::kGameMode, "TimeTrial");
  Prefs::setInt(PrefKeys::kCurrentLevel, currentLevel);
  if (GameObject* panel = loadingPanel.get()) {
    panel->setActive(true);
  } else {
    Log::error("CONFIG",
               str(describePath(), ": no loadingPanel; trial ", currentLevel + 1, " is stored but nothing loads"));
  }
}

void TrialLevelSelection::describe(Reflect<TrialLevelSelection>& r) {
  r.field("Trials", &TrialLevelSelection::Trials);
  r.field("loadingPanel", &TrialLevelSelection::loadingPanel);
  r.method("Unlock_Trials", &TrialLevelSelection::Unlock_Trials);
  r.method("SelectTrial", &TrialLevelSelection::SelectTrial);
}

}  // namespace fw
