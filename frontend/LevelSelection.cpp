/*
 * Keeps the pressable level buttons in step with the stored mode and progress. Choosing a mode
 * writes it to Prefs and rebuilds the list; the rebuild reads the mode back from there, so calling
 * it alone uses the last choice. A click is turned into the entry's position in the list, and that
 * position plus one is the level stored for the ride.
 */
#include "frontend/LevelSelection.h"

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "frontend/TestModeSwitch.h"

namespace fw {

namespace {
constexpr const char* kSeaTracks = "SeaTracks";
constexpr const char* kFunMode = "FunMode";
}  // namespace

// A mode with no stored count yields 0, which leaves just level 1 open.
int LevelSelection::passedCount(int mode) {
  if (TestModeSwitch::on()) return kLevelsPerMode;
  return Prefs::getInt(PrefKeys::levelPassed(mode), 0);
}

// One level past the last win is open: 3 won allows 1 to 4. With 15 won the sum is 16, but the
// first check still refuses level 16.
bool LevelSelection::isPlayable(int passed, int level) {
  if (level < 1 || level > kLevelsPerMode) return false;
  if (passed < 0 || passed > kLevelsPerMode) return false;
  return level <= passed + 1;
}

void LevelSelection::SelectMode(int mode) {
  Prefs::setInt(PrefKeys::kMode, mode);
  Prefs::setString(PrefKeys::kGameMode, mode == 1 ? kSeaTracks : kFunMode);
  if (Text* title = modeTitle.get()) title->text = mode == 1 ? kSeaTracks : kFunMode;
  Unlock_Levels();
}

void LevelSelection::clicked(const GameObject* entry) {
  // The entry's position now, so a reordered list still starts the right level.
  for (std::size_t p = 0; p < Levels.size(); ++p) {
    if (Levels[p].get() == entry) {
      SelectLevel(static_cast<int>(p) + 1);
      return;
    }
  }
}

void LevelSelection::Unlock_Levels() {
  for (const Ref<GameObject>& ref : Levels) {
    GameObject* entry = ref.get();
    if (entry == nullptr) continue;
    // Hiding comes before the mode check below, so a mode without levels leaves no entry showing,
    // and entries past the fifteenth stay hidden.
    entry->setActive(false);
    Button* button = entry->getComponent<Button>();
    if (button == nullptr) {
      Log::error("CONFIG", str(describePath(), ": level entry \"", entry->name(), "\" has no Button"));
      continue;
    }
    button->interactable = false;
    auto old = handlers_.find(button);
    if (old != handlers_.end()) button->onClick.removeListener(old->second);
    // The listener keeps a Ref and resolves it at click time, so a click whose entry no longer
    // resolves does nothing.
    Ref<GameObject> self(entry);
    handlers_[button] = button->onClick.addListener([this, self]() {
      if (GameObject* e = self.get()) clicked(e);
    });
  }
  const int mode = Prefs::getInt(PrefKeys::kMode, 0);
  if (!hasLevels(mode)) return;
  if (static_cast<int>(Levels.size()) < kLevelsPerMode && !reportedShortList_) {
    Log::error("CONFIG", str(describePath(), ": Levels holds ", Levels.size(), " entries, not ", kLevelsPerMode,
                             "; the missing levels are not shown"));
    reportedShortList_ = true;
  }
  const int passed = passedCount(mode);
  Log::info("LEVELS", str("passed ", passed));
  for (int p = 0; p < kLevelsPerMode && p < static_cast<int>(Levels.size()); ++p) {
    GameObject* entry = Levels[static_cast<std::size_t>(p)].get();
    if (entry == nullptr) continue;
    if (Button* b = entry->getComponent<Button>()) b->interactable = isPlayable(passed, p + 1);
    entry->setActive(true);
  }
}

void LevelSelection::SelectLevel(int level) {
  // Stored before the panel is shown, since enabling the panel can start the load.
  Prefs::setInt(PrefKeys::kLevel, level);
  if (GameObject* panel = loadingPanel.get()) {
    panel->setActive(true);
  } else {
    Log::error("CONFIG", str(describePath(), ": no loadingPanel; level ", level, " is stored but nothing loads"));
  }
}

void LevelSelection::describe(Reflect<LevelSelection>& r) {
  r.field("Levels", &LevelSelection::Levels);
  r.field("loadingPanel", &LevelSelection::loadingPanel);
  r.field("modeTitle", &LevelSelection::modeTitle);
  r.method("SelectMode", &LevelSelection::SelectMode);
  r.method("SelectLevel", &LevelSelection::SelectLevel);
  r.method("Unlock_Levels", &LevelSelection::Unlock_Levels);
}

}  // namespace fw
