/*
 * Runs the respawn offer of a crashed trial ride around one flag, armed_. onEnable() sets it,
 * update() fills the ring from real time, and expire(), close() or onDisable() clears it. The ways
 * to a new bicycle share one order: make the new one, remove the crashed one and its ragdoll,
 * then, for the panel's own offers and a recorded grant, close the panel. Making comes first
 * because it can fail, and the crash scene and the open offer then stay as they were.
 */
#include "ride/Respawn.h"

#include <algorithm>
#include <cmath>

#include "bike/bicycle_code.h"
#include "bike/camSwitcher.h"
#include "bike/keyboardControls.h"
#include "common/PrefKeys.h"
#include "common/RemoteSwitches.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "ride/GameController.h"
#include "ride/RideRecorder.h"

namespace fw {

namespace {

constexpr const char* kTag = "TRIAL";

// An empty reference is passed over, so a panel that the scene does not set is simply not
// switched.
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* go = o.get()) go->setActive(on);
}

}  // namespace

bool Respawn::videoRespawnAllowed() { return RemoteSwitches::respawnOnRewarded(); }

void Respawn::onEnable() {
  if (circlebar) circlebar->setFillAmount(0.0f);
  ringElapsed_ = 0.0;
  armed_ = true;
  // The partners are looked up on each showing, since the bicycle that crashed may itself be the
  // product of an earlier respawn. The controller's current bicycle is preferred: a search by type
  // could return another bicycle of the scene.
  gameController = GameController::find(*world());
  GameObject* riding = gameController ? gameController->currentBicycle() : nullptr;
  bicycle_Controller =
      riding != nullptr ? riding->getComponent<bicycle_code>() : world()->findObjectOfType<bicycle_code>();
  camSwitcher_ = world()->findObjectOfType<camSwitcher>();
  keyboardControls_ = world()->findObjectOfType<keyboardControls>();
  show(videoOffer, videoRespawnAllowed());
  AudioListener::setVolume(0.0f);
}

void Respawn::onDisable() {
  // expire() and close() clear armed_ before they deactivate the panel, so the disable that
  // follows from them stops here and does not restore the volume a second time.
  if (!armed_) return;
  // Hidden by something else (a scene load, Home): the listener comes back.
  armed_ = false;
  GameController::restoreListenerVolume();
}

void Respawn::update() {
  if (!armed_) return;
  // A stopped game (a rewarded video over the panel, or the pause) holds the ring.
  if (Time::timeScale() == 0.0f) return;
  ringElapsed_ += static_cast<double>(Time::unscaledDeltaTime());
  // Steps are counted from the whole elapsed time, so fractions of a step are not lost between
  // frames. 2.5 s gives 2.5 / 10 * 1000 = 250 steps and a fill of 0.25; 0.016 s gives 1.6, floored
  // to 1 step.
  const double steps = std::floor(ringElapsed_ / static_cast<double>(kRingSeconds) * kRingSteps);
  // The cap makes a long last frame end at exactly 1.0, for which the test below calls expire().
  const float fill = static_cast<float>(std::min(steps, static_cast<double>(kRingSteps)) / kRingSteps);
  if (circlebar) circlebar->setFillAmount(fill);
  if (fill >= 1.0f) expire();
}

void Respawn::expire() {
  armed_ = false;
  GameController* gc = gameController.get();
  if (gc != nullptr) show(gc->gamePlayUI, false);
  // The panel's own fail panel has precedence; the controller's is the fallback when none is set
  // here.
  show(levelFailPanel ? levelFailPanel : (gc != nullptr ? gc->levelFailPanel : Ref<GameObject>()), true);
  if (circlebar) circlebar->setFillAmount(0.0f);
  if (gc != nullptr && gc->gamePlayMusic) {
    if (auto* source = gc->gamePlayMusic->getComponent<AudioSource>()) source->volume = 0.0f;
  }
  GameController::restoreListenerVolume();
  Log::info(kTag, "respawn offer ran out: the ride has failed");
  // Last, because it sets off onDisable(), which must find armed_ already false.
  gameObject()->setActive(false);
}

// The common end of a successful respawn. It expects makeNewBicycle() to have run, so that the
// controller already holds the new bicycle when revive() is called.
void Respawn::close() {
  armed_ = false;
  if (circlebar) circlebar->setFillAmount(0.0f);
  if (GameController* gc = gameController.get()) {
    show(gc->gamePlayUI, true);
    gc->revive();
  }
  GameController::restoreListenerVolume();
  gameObject()->setActive(false);
}

// Each check that answers false comes before anything in the scene is changed, so a caller can
// return at once and leave the crashed bicycle in place.
bool Respawn::makeNewBicycle() {
  if (player.empty()) {
    Log::error("CONFIG", str(describePath(), ": no bicycle templates in player; no respawn"));
    return false;
  }
  // The stored choice is checked while still signed and wide, before it becomes an index. With 5
  // templates a stored 7 or -1 falls back to template 0; the preference itself is not corrected.
  long long car = Prefs::getInt(PrefKeys::kSelectedCar, 0);
  if (car < 0 || car >= static_cast<long long>(player.size())) {
    Log::error("CONFIG", str(describePath(), ": stored \"", PrefKeys::kSelectedCar, "\" is ", car, ", outside the ",
                             player.size(), " bicycle templates; using 0"));
    car = 0;
  }
  GameObject* original = player[static_cast<std::size_t>(car)].get();
  GameObject* at = RespawnPosition.get();
  if (original == nullptr || at == nullptr) {
    Log::error("CONFIG", str(describePath(), ": no bicycle template or no RespawnPosition; no respawn"));
    return false;
  }
  GameObject* made = world()->instantiate(original, at->transform()->position(), at->transform()->rotation());
  if (made == nullptr) return false;
  made->transform()->setPositionAndRotation(at->transform()->position(), at->transform()->rotation());
  Newplayer = made;
  made->setActive(true);
  if (auto* code = made->getComponent<bicycle_code>()) {
    code->fullRestartPosition = at->transform()->position();
    code->fullRestartRotation = at->transform()->rotation();
  }
  // Looked up again when onEnable() found no rig or the one it found has gone since.
  if (!camSwitcher_) camSwitcher_ = world()->findObjectOfType<camSwitcher>();
  if (camSwitcher_) camSwitcher_->cameraTarget = made->transform();
  if (GameController* gc = gameController.get()) gc->setCurrentBicycle(made);
  Log::info(kTag, str("respawned ", made->name(), " at the last checkpoint"));
  return true;
}

// Accepts null for a ride whose bicycle is already gone. The wait for the ragdoll is handed to the
// controller, as this panel is about to be switched off; with no controller the ragdoll is
// destroyed at once.
void Respawn::removeCrashed(GameObject* crashed) {
  if (crashed != nullptr) world()->destroy(crashed);
  if (GameObject* found = world()->findWithTag("Ragdoll")) {
    ragdoll = found;
    if (GameController* gc = gameController.get()) {
      gc->destroyAfterRealtime(found, kRagdollDelay);
    } else {
      world()->destroy(found);
    }
  }
}

void Respawn::ResPawnPlayer_OnVideo() {
  // One grant per requested video, and only while the offer is open.
  if (!armed_ || Prefs::getInt(PrefKeys::kRespawn) != 1) return;
  // Cleared before the work starts, so a second call for the same video finds 0 and returns.
  Prefs::setInt(PrefKeys::kRespawn, 0);
  GameObject* crashed = bicycle_Controller ? bicycle_Controller->gameObject() : nullptr;
  if (!makeNewBicycle()) return;
  removeCrashed(crashed);
  close();
  // Noted after the bicycle was made, so a recording lists respawns that really took place.
  RideRecorder::noteEvent(world(), ReplayFile::EventKind::RespawnVideo);
}

// Reads neither the video marker nor the balance, and notes no event, since the event being
// granted comes out of a recording.
bool Respawn::grantRecorded() {
  if (!armed_) return false;
  GameObject* crashed = bicycle_Controller ? bicycle_Controller->gameObject() : nullptr;
  if (!makeNewBicycle()) return false;
  removeCrashed(crashed);
  close();
  return true;
}

void Respawn::ResPawnPlayer_OnCoins() {
  // A balance of exactly 5000 is enough and leaves 0; 4999 is refused before anything is made.
  if (!armed_ || Prefs::getInt(PrefKeys::kTotalCash) < kPrice) return;
  GameObject* crashed = bicycle_Controller ? bicycle_Controller->gameObject() : nullptr;
  if (!makeNewBicycle()) return;
  removeCrashed(crashed);
  Prefs::setInt(PrefKeys::kTotalCash, Prefs::getInt(PrefKeys::kTotalCash) - kPrice);
  if (GameController* gc = gameController.get()) gc->ShowCoins();
  close();
  RideRecorder::noteEvent(world(), ReplayFile::EventKind::RespawnCoins);
}

// The bare exchange of bicycles: it neither asks for an armed panel nor takes payment, and it
// leaves the panel, the ring and the listener volume as they are.
void Respawn::ReSpawnPlayer() {
  GameObject* crashed = bicycle_Controller ? bicycle_Controller->gameObject() : nullptr;
  if (!makeNewBicycle()) return;
  removeCrashed(crashed);
}

void Respawn::ReSpwanOnVideo() { Prefs::setInt(PrefKeys::kRespawn, 1); }

// The registered names need not equal the member names: camSwitcher_ and keyboardControls_ go
// without their underscore. The armed flag and the elapsed time are left out, as onEnable() sets
// both afresh.
void Respawn::describe(Reflect<Respawn>& r) {
  r.field("circlebar", &Respawn::circlebar);
  r.field("levelFailPanel", &Respawn::levelFailPanel);
  r.field("RespawnPosition", &Respawn::RespawnPosition);
  r.field("player", &Respawn::player);
  r.field("Newplayer", &Respawn::Newplayer);
  r.field("gameController", &Respawn::gameController);
  r.field("bicycle_Controller", &Respawn::bicycle_Controller);
  r.field("camSwitcher", &Respawn::camSwitcher_);
  r.field("ragdoll", &Respawn::ragdoll);
  r.field("keyboardControls", &Respawn::keyboardControls_);
  r.field("videoOffer", &Respawn::videoOffer);
  r.method("ResPawnPlayer_OnVideo", &Respawn::ResPawnPlayer_OnVideo);
  r.method("ResPawnPlayer_OnCoins", &Respawn::ResPawnPlayer_OnCoins);
  r.method("ReSpawnPlayer", &Respawn::ReSpawnPlayer);
  r.method("ReSpwanOnVideo", &Respawn::ReSpwanOnVideo);
}

}  // namespace fw
