#include "frontend/ReplayWatch.h"

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "frontend/LevelSelection.h"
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
  if (Prefs::getInt(PrefKeys::kMode) != shownMode_ || Prefs::getInt(PrefKeys::kLevel) != shownLevel_) refresh();
}

void ReplayWatch::refresh() {
  shownMode_ = Prefs::getInt(PrefKeys::kMode);
  shownLevel_ = Prefs::getInt(PrefKeys::kLevel);
  offered_.reset();
  const RideRecorder* recorder = RideRecorder::of(world());
  if (recorder != nullptr && !recorder->replaysFolder().empty()) {
    const ReplayStore store(recorder->replaysFolder());
    if (shownLevel_ >= 1 && shownLevel_ <= LevelSelection::kLevelsPerMode)
      offered_ = store.best(shownMode_, shownLevel_);
    for (int level = LevelSelection::kLevelsPerMode; !offered_ && level >= 1; --level) {
      offered_ = store.best(shownMode_, level);
    }
  }
  if (Button* button = gameObject()->getComponent<Button>()) button->interactable = offered_.has_value();
  if (Text* text = caption.get()) {
    text->text = offered_ ? str("Watch your best: level ", offered_->level, ", ",
                                GameManager::formatRideTime(static_cast<float>(offered_->time)))
                          : "Win a level to watch your best ride";
  }
}

void ReplayWatch::Watch() {
  RideRecorder* recorder = RideRecorder::of(world());
  if (!offered_ || recorder == nullptr) return;
  const int level = offered_->level;
  recorder->watch(*offered_);
  if (LevelSelection* screen = levels.get()) {
    screen->SelectLevel(level);
  } else {
    Log::error("CONFIG", str(describePath(), ": no level screen to load the ride; loading it at once"));
    world()->scenes().loadScene("GamePlay");
  }
}

void ReplayWatch::describe(Reflect<ReplayWatch>& r) {
  r.field("caption", &ReplayWatch::caption);
  r.field("levels", &ReplayWatch::levels);
  r.method("Watch", &ReplayWatch::Watch);
}

}  // namespace fw
