/*
 * Finds the best stored ride to offer and starts it on request. update compares the current mode
 * and level with those last looked up and calls refresh only when one differs, so the replay store
 * is not searched every frame. refresh leaves its find in offered_, which sets the button and the
 * caption and is what Watch plays.
 */
#include "frontend/ReplayWatch.h"

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "frontend/LevelSelection.h"
#include "frontend/TrialLevelSelection.h"
#include "ride/GameController.h"
#include "ride/GameManager.h"
#include "ride/ReplayStore.h"
#include "ride/RideRecorder.h"

namespace fw {

void ReplayWatch::onEnable() {
  shownMode_ = -1;
  refresh();
}

void ReplayWatch::update() {
  // The mode changes on this screen's way in; the level after a ride.
  if (shownModeNow() != shownMode_ || shownLevelNow() != shownLevel_) refresh();
}

int ReplayWatch::shownModeNow() const {
  return trials ? TrialLevelSelection::kTrialMode : Prefs::getInt(PrefKeys::kMode);
}

int ReplayWatch::shownLevelNow() const {
  // The trial number is stored from 0 but counted from 1 here: a stored 4 means trial 5, and Watch
  // turns it back with level - 1.
  return trials ? Prefs::getInt(PrefKeys::kCurrentLevel) + 1 : Prefs::getInt(PrefKeys::kLevel);
}

void ReplayWatch::refresh() {
  shownMode_ = shownModeNow();
  shownLevel_ = shownLevelNow();
  const int last = trials ? GameController::kLastLevel + 1 : LevelSelection::kLevelsPerMode;
  // Cleared first, so without a recorder or a replay folder nothing is offered and the button is
  // off.
  offered_.reset();
  const RideRecorder* recorder = RideRecorder::of(world());
  if (recorder != nullptr && !recorder->replaysFolder().empty()) {
    const ReplayStore store(recorder->replaysFolder());
    if (shownLevel_ >= 1 && shownLevel_ <= last) offered_ = store.best(shownMode_, shownLevel_);
    // Runs only if the chosen level was out of range or had no ride; it goes down from the last
    // level and stops at the first ride found.
    for (int level = last; !offered_ && level >= 1; --level) {
      offered_ = store.best(shownMode_, level);
    }
  }
  if (Button* button = gameObject()->getComponent<Button>()) button->interactable = offered_.has_value();
  if (Text* text = caption.get()) {
    const char* what = trials ? "trial " : "level ";
    text->text = offered_ ? str("Watch your best: ", what, offered_->level, ", ",
                                GameManager::formatRideTime(static_cast<float>(offered_->time)))
                          : str("Win a ", what, "to watch your best ride");
  }
}

void ReplayWatch::Watch() {
  RideRecorder* recorder = RideRecorder::of(world());
  if (!offered_ || recorder == nullptr) return;
  const int level = offered_->level;
  // Handed over before any scene load is started; the fallback below also reads the ride back
  // through replay().
  recorder->watch(*offered_);
  if (TrialLevelSelection* screen = trials.get()) {
    screen->SelectTrial(level - 1);
  } else if (LevelSelection* screen = levels.get()) {
    screen->SelectLevel(level);
  } else {
    Log::error("CONFIG", str(describePath(), ": no level screen to load the ride; loading it at once"));
    world()->scenes().loadScene(RideRecorder::sceneOf(*recorder->replay()));
  }
}

void ReplayWatch::describe(Reflect<ReplayWatch>& r) {
  r.field("caption", &ReplayWatch::caption);
  r.field("levels", &ReplayWatch::levels);
  r.field("trials", &ReplayWatch::trials);
  r.method("Watch", &ReplayWatch::Watch);
}

}  // namespace fw
