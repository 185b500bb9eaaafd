/*
 * Runs a time-trial ride from stored preferences: awake prepares volume, captions and scenery, and
 * start, when startRide is set, places level and bicycle and begins the count-down. The ride then
 * has one state, state_, which moves from Riding to Failed or Complete; the panel methods start
 * delayed routines according to it. Buttons change the time scale, volumes or stored level, and
 * those that leave the scene go through loading_, which admits one load at a time. Lookups by
 * stored index pass through entry or currentLevelIndex, so a bad preference is logged instead of
 * reading outside an array.
 */
#include "ride/GameController.h"

#include <algorithm>
#include <cmath>

#include "bike/bicycle_code.h"
#include "bike/camSwitcher.h"
#include "common/PrefKeys.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "levels/LevelCourse.h"

namespace fw {

namespace {

constexpr const char* kTag = "TRIAL";

// An unassigned reference is skipped silently, so panels and texts passed here are optional.
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* go = o.get()) go->setActive(on);
}

}  // namespace

bool GameController::isSnowLevel(int currentLevel) {
  return (currentLevel >= 10 && currentLevel <= 19) || currentLevel >= 30;
}

GameController* GameController::find(World& world) { return world.findObjectOfType<GameController>(); }

// Callers must test the result: it is null for an empty list and also for a valid index whose
// reference is unset. With 2 entries, index 5 logs an error and gives entry 0; index 1 gives entry
// 1 without a log.
template <typename T>
T* GameController::entry(std::vector<Ref<T>>& list, long long index, const char* what) const {
  if (index >= 0 && index < static_cast<long long>(list.size())) return list[static_cast<std::size_t>(index)].get();
  Log::error("CONFIG",
             str(describePath(), ": ", what, " has no entry ", index, " (", list.size(), " entries); using entry 0"));
  return list.empty() ? nullptr : list.front().get();
}

// Gives 0 even when Levels is empty, so the result is not proof that an entry exists; callers
// still go through entry.
int GameController::currentLevelIndex() const {
  const int level = Prefs::getInt(PrefKeys::kCurrentLevel);
  if (level >= 0 && level < static_cast<int>(Levels.size())) return level;
  Log::error("CONFIG", str("stored \"", PrefKeys::kCurrentLevel, "\" is ", level, ", outside the ", Levels.size(),
                           " levels of ", describePath(), "; riding level index 0"));
  return 0;
}

void GameController::restoreListenerVolume() {
  AudioListener::setVolume(Prefs::getFloat(PrefKeys::kMasterVolume, PrefKeys::kMasterVolumeDefault));
}

// ---------------------------------------------------------------- creation

void GameController::awake() {
  // 1.
  Time::setTimeScale(1.0f);
  // 2.
  ShowCoins();
  // 3.
  const float volume = Prefs::getFloat(PrefKeys::kMasterVolume, PrefKeys::kMasterVolumeDefault);
  AudioListener::setVolume(volume);
  if (voulmeSlider) voulmeSlider->setValueWithoutNotify(volume);
  // 4.
  Prefs::setInt(PrefKeys::kGun, 1);
  // 5.
  if (levelNo) levelNo->text = str(Prefs::getInt(PrefKeys::kCurrentLevel) + 1);
  // 6.
  applyScenery();
}

void GameController::applyScenery() {
  // Stored level 12 gives look 1, level 25 gives look 0. The same number picks both the scenery
  // and the sky, so Env and Materials must keep the same order.
  const bool snow = isSnowLevel(Prefs::getInt(PrefKeys::kCurrentLevel));
  const long long look = snow ? 1 : 0;
  // Everything is switched off first, so just the chosen scenery is left showing, whatever the
  // scene had switched on.
  for (std::size_t i = 0; i < Env.size(); ++i) show(Env[i], false);
  if (GameObject* scenery = entry(Env, look, "Env")) scenery->setActive(true);
  if (RenderEnvironment* sky = entry(Materials, look, "Materials")) sky->apply();
}

void GameController::start() {
  // Without startRide the controller still did its awake work, but no level, bicycle or count-down
  // is touched here.
  if (!startRide) return;
  // The complete panel pays the reward of this trial's position in its table.
  Prefs::setInt(PrefKeys::kCurrentLevelTimeTrail, currentLevelIndex());
  Set_Levels();
  SetPlayerPosition();
  showThirst();
  Starrt_Count();
}

// Null comes back at whichever step fails: no level object, no LevelCourse on it, or a course
// without a spec. The result shares ownership, so the caller can hold it while reading.
std::shared_ptr<const LevelSpec> GameController::riddenLevel() {
  GameObject* level = entry(Levels, currentLevelIndex(), "Levels");
  const LevelCourse* course = level != nullptr ? level->getComponent<LevelCourse>() : nullptr;
  return course != nullptr ? course->spec : nullptr;
}

void GameController::showThirst() {
  // The low-energy warning only on a course that offers a drink bottle.
  const std::shared_ptr<const LevelSpec> spec = riddenLevel();
  bool bottle = false;
  if (spec) {
    for (const TrialSpec::Pickup& p : spec->trial.pickups) bottle = bottle || p.tag == "oil";
  }
  // Runs without a spec too, so a level that has no course description hides the warning.
  show(lowFueltext, bottle);
}

// ---------------------------------------------------------------- commands

void GameController::SetSlider() {
  if (voulmeSlider) voulmeSlider->setValueWithoutNotify(Prefs::getFloat(PrefKeys::kMasterVolume, 1.0f));
}

// The listener and the stored value are written from the same slider position, which keeps them
// equal; without a slider neither changes.
void GameController::SoundSetting() {
  if (!voulmeSlider) return;
  AudioListener::setVolume(voulmeSlider->value());
  Prefs::setFloat(PrefKeys::kMasterVolume, voulmeSlider->value());
}

void GameController::SettingMethod() {
  // Must be read before the next line stops time, or closing the panel would bring back 0.
  settingsFoundScale_ = Time::timeScale();
  Time::setTimeScale(0.0f);
  show(settingPanel, true);
}

void GameController::CloseSettingMethod() {
  // Back to the time scale the panel found; still stopped under the pause panel.
  const bool pauseOpen = pausePanel && pausePanel->activeSelf();
  // Opened during a ride at scale 1, the panel returns to 1; with the pause panel open, the scale
  // stays 0.
  Time::setTimeScale(pauseOpen ? 0.0f : settingsFoundScale_);
  show(settingPanel, false);
}

void GameController::PuseMethod() {
  // The volumes are saved on the first call only. A second call while paused would find every
  // source at 0 and overwrite the saved values with silence.
  if (!paused_) {
    pausedVolumes_.clear();
    // An unset source still adds a 0, so that index i here stays index i of audioSources when
    // ResumeButton reads it back.
    for (const Ref<AudioSource>& s : audioSources) pausedVolumes_.push_back(s ? s->volume : 0.0f);
    paused_ = true;
  }
  for (const Ref<AudioSource>& s : audioSources) {
    if (s) s->volume = 0.0f;
  }
  show(pausePanel, true);
  Time::setTimeScale(0.0f);
}

void GameController::ResumeButton() {
  Time::setTimeScale(1.0f);
  // Each source gets back its own volume from before the pause.
  if (paused_) {
    // Both lengths are tested because audioSources is public and may have changed size since the
    // pause.
    for (std::size_t i = 0; i < audioSources.size() && i < pausedVolumes_.size(); ++i) {
      if (audioSources[i]) audioSources[i]->volume = pausedVolumes_[i];
    }
    paused_ = false;
  }
  show(pausePanel, false);
}

void GameController::HomeButton() {
  if (loading_) return;
  // The button may be pressed from the pause panel, where the time scale is 0, so time is set
  // running again before the load.
  Time::setTimeScale(1.0f);
  restoreListenerVolume();
  show(loadingPanel, true);
  startLoad(menuScene);
}

void GameController::ReplayBUtton() {
  if (loading_) return;
  Time::setTimeScale(1.0f);
  show(loadingPanel, true);
  // A count-down or a complete or fail panel still waiting must not appear over the loading panel.
  // The load routine is not among those stopped.
  stopRideRoutines();
  startLoad(rideScene);
}

void GameController::NextBUtton() {
  if (loading_) return;
  Time::setTimeScale(1.0f);
  show(loadingPanel, true);
  // loading_ must still be false here: NextLevel_Click tests it too, and would return without
  // advancing the level if it were already set.
  NextLevel_Click();
}

void GameController::NextLevel_Click() {
  if (loading_) return;
  stopRideRoutines();
  const int level = Prefs::getInt(PrefKeys::kCurrentLevel);
  // Level 38 advances to 39 and reloads the ride; level 39 is the last, so it stays stored and the
  // menu loads instead.
  if (level <= kLastLevel - 1) {
    // The lower bound sends any negative stored level to 0: for -5, max gives -1 and adding 1
    // gives 0.
    Prefs::setInt(PrefKeys::kCurrentLevel, std::max(level, -1) + 1);
    startLoad(rideScene);
  } else {
    startLoad(menuScene);
  }
}

// Loads directly, without the bar or the routine, so it sets loading_ itself. The stored level is
// not advanced.
void GameController::loadnext() {
  if (loading_) return;
  loading_ = true;
  world()->scenes().loadScene(rideScene);
}

void GameController::loadhome() {
  if (loading_) return;
  loading_ = true;
  restoreListenerVolume();
  world()->scenes().loadScene(menuScene);
}

void GameController::Starrt_Count() {
  // A count-down already under way is dropped and a new one begins from the lead wait, so two
  // never run side by side.
  if (countdown_ != 0) stopRoutine(countdown_);
  countdown_ = startRoutine(countdown());
}

void GameController::Set_Levels() {
  const int index = currentLevelIndex();
  for (std::size_t i = 0; i < Levels.size(); ++i) {
    // The chosen level is left out of this pass, so it is not switched off and on again if it was
    // already active.
    if (static_cast<int>(i) != index) show(Levels[i], false);
  }
  if (GameObject* level = entry(Levels, index, "Levels")) level->setActive(true);
}

// Chooses the bicycle, moves it to the level's spawn point and only then switches it on. Without a
// spawn point it keeps its present pose but is still activated and followed by the camera; without
// a bicycle nothing changes.
void GameController::SetPlayerPosition() {
  long long car = Prefs::getInt(PrefKeys::kSelectedCar, 0);
  GameObject* bicycle = entry(player, car, "player");
  GameObject* spawn = entry(Levels_SpawnPoints, currentLevelIndex(), "Levels_SpawnPoints");
  if (bicycle == nullptr) {
    Log::error("CONFIG", str(describePath(), ": no bicycle to ride"));
    return;
  }
  for (const Ref<GameObject>& other : player) {
    // The comparison is by object, not by index, so a chosen bicycle listed twice is not switched
    // off.
    if (other && other.get() != bicycle) other->setActive(false);
  }
  if (spawn != nullptr) {
    bicycle->transform()->setPosition(spawn->transform()->position());
    bicycle->transform()->setRotation(spawn->transform()->rotation());
    if (auto* code = bicycle->getComponent<bicycle_code>()) {
      // The bicycle's own full restart must lead to this level's start, so its restart pose is
      // written together with its position.
      code->fullRestartPosition = spawn->transform()->position();
      code->fullRestartRotation = spawn->transform()->rotation();
    }
    // The respawn point starts at the start, until a checkpoint moves it.
    if (newTransform) {
      newTransform->transform()->setPosition(spawn->transform()->position());
      newTransform->transform()->setRotation(spawn->transform()->rotation());
    }
  }
  bicycle->setActive(true);
  current_ = bicycle;
  aimCamera(*bicycle);
}

void GameController::aimCamera(GameObject& bicycle) {
  camSwitcher* rig = world()->findObjectOfType<camSwitcher>(true);
  if (rig == nullptr) {
    Log::error("CONFIG", str(describePath(), ": no camera rig; the camera does not follow the bicycle"));
    return;
  }
  rig->cameraTarget = bicycle.transform();
  // The rig component may be off, since CameraClass switches it off when it takes over; setting
  // the target alone would not bring it back.
  rig->setEnabled(true);
}

// Each call moves on to the next source and enables that one alone. With 3 sources, musicNo 2
// becomes 3 % 3 = 0. An index outside the list is set to 0 without a step.
void GameController::PlaySongs() {
  if (audioSources.empty()) return;
  if (musicNo < 0 || musicNo >= static_cast<int>(audioSources.size())) {
    Log::error("CONFIG", str(describePath(), ": musicNo ", musicNo, " outside the ", audioSources.size(),
                             " audio sources; using 0"));
    musicNo = 0;
  } else {
    musicNo = (musicNo + 1) % static_cast<int>(audioSources.size());
  }
  for (std::size_t i = 0; i < audioSources.size(); ++i) {
    if (audioSources[i]) audioSources[i]->setEnabled(static_cast<int>(i) == musicNo);
  }
}

void GameController::GetExtraTime() { Time::setTimeScale(0.0f); }

void GameController::Back_GetExtraTime() { Time::setTimeScale(1.0f); }

void GameController::LevelFailMethod() {
  // A finished ride cannot turn into a fail. The Failed state is let through, because claimFail
  // may have set it before this call; failShown_ then keeps repeated calls from starting a second
  // panel routine.
  if (state_ == RideState::Complete) return;
  state_ = RideState::Failed;
  if (failShown_) return;
  failShown_ = true;
  fail_ = startRoutine(failRoutine());
}

void GameController::LevelCompleteMethod() {
  // The mirror of LevelFailMethod: Complete is accepted, since reachFinish may already have
  // claimed it, but a failed ride must be revived before it can count.
  if (state_ == RideState::Failed) {
    Log::info(kTag, "the finish came after the ride had failed: nothing recorded");
    return;
  }
  state_ = RideState::Complete;
  if (completeShown_) return;
  completeShown_ = true;
  const int level = Prefs::getInt(PrefKeys::kCurrentLevel);
  const int unlocked = Prefs::getInt(PrefKeys::kUnlockLevel);
  // The count grows by one at most per call. With 4 unlocked, finishing level 4 stores 5, while
  // replaying level 2 leaves 4.
  if (level >= unlocked) Prefs::setInt(PrefKeys::kUnlockLevel, unlocked + 1);
  complete_ = startRoutine(completeRoutine());
}

void GameController::StartEngine() { show(lowFueltext, false); }

void GameController::AddCoins(int amount) {
  // Summed in 64 bits so that a balance near INT32_MAX cannot overflow before the clamp. A balance
  // of 10 with an amount of -25 gives -15, which is stored as 0.
  const long long sum = static_cast<long long>(Prefs::getInt(PrefKeys::kTotalCash)) + amount;
  Prefs::setInt(PrefKeys::kTotalCash, static_cast<std::int32_t>(std::clamp<long long>(sum, 0, INT32_MAX)));
  ShowCoins();
}

void GameController::ShowCoins() {
  Toatalcoins = Prefs::getInt(PrefKeys::kTotalCash);
  if (coinsText) coinsText->text = str(Toatalcoins);
}

// ---------------------------------------------------------------- the ending

bool GameController::reachFinish() {
  // The first claim wins: a second call, or one after a fail, returns false, so a caller can tie
  // one-time effects to true.
  if (state_ != RideState::Riding) return false;
  state_ = RideState::Complete;
  return true;
}

bool GameController::claimFail() {
  if (state_ != RideState::Riding) return false;
  state_ = RideState::Failed;
  return true;
}

// Clearing failShown_ lets a later fail show its panel again, and stopping fail_ cancels a panel
// still in its delay. A completed ride is left alone.
void GameController::revive() {
  if (state_ != RideState::Failed) return;
  state_ = RideState::Riding;
  failShown_ = false;
  if (fail_ != 0) stopRoutine(fail_);
  fail_ = 0;
}

// ---------------------------------------------------------------- routines

void GameController::stopRideRoutines() {
  // Ids are cleared as well as stopped, because 0 means no routine to the code that tests them.
  for (RoutineId* id : {&countdown_, &complete_, &fail_}) {
    if (*id != 0) stopRoutine(*id);
    *id = 0;
  }
}

// The controls appear about 6 game seconds after the start: a lead of 2 and four steps of 1. A
// step without a text object still takes its second, so the timing holds.
Routine GameController::countdown() {
  co_await waitSeconds(kCountdownLead);
  for (std::size_t i = 0; i < 4; ++i) {
    GameObject* step = entry(counterTexts, static_cast<long long>(i), "counterTexts");
    if (step != nullptr) step->setActive(true);
    co_await waitSeconds(kCountdownStep);
    if (step != nullptr) step->setActive(false);
  }
  show(gamePlayUI, true);
  // The routine is ending by itself, so its id is dropped; otherwise a later Starrt_Count would
  // try to stop it.
  countdown_ = 0;
}

Routine GameController::completeRoutine() {
  co_await waitSeconds(kPanelDelay);
  show(LevelComplete, true);
  complete_ = 0;
}

Routine GameController::failRoutine() {
  // This wait is in game time, so the panel does not come up while the time scale is 0.
  co_await waitSeconds(kPanelDelay);
  show(levelFailPanel, true);
  fail_ = 0;
}

void GameController::startLoad(const std::string& name) {
  // Set before the routine starts, so a second button press is refused even in the frame before
  // the load is requested.
  loading_ = true;
  startRoutine(loadByName(name));
}

// The name is taken by value because the coroutine outlives the call; a reference could dangle by
// the time it resumes.
Routine GameController::loadByName(std::string name) {
  co_await nextFrame();
  std::shared_ptr<AsyncOperation> op = world()->scenes().loadSceneAsync(name);
  if (!op) {
    Log::error(kTag, str("cannot load scene \"", name, "\": ", world()->scenes().lastError()));
    // A failed load releases the lock, so the buttons can start another one.
    loading_ = false;
    co_return;
  }
  // Holds the new scene back until the loop below finds both the load and the bar far enough
  // along.
  op->setAllowSceneActivation(false);
  if (!loadingImg) Log::error("CONFIG", str(describePath(), ": no loadingImg; the load goes on without its bar"));
  for (;;) {
    if (op->isDone()) co_return;
    const bool barFull = !loadingImg || loadingImg->fillAmount() > kLoadBarFull;
    // Both conditions are needed: progress 0.95 with the bar at 0.5 waits another frame. Without a
    // bar image, progress alone decides, so a missing image cannot hold up the load.
    if (op->progress() >= 0.9f && barFull) op->setAllowSceneActivation(true);
    co_await nextFrame();
  }
}

void GameController::destroyAfterRealtime(GameObject* object, double seconds) {
  if (object == nullptr) return;
  startRoutine(destroyLater(Ref<GameObject>(object), seconds));
}

Routine GameController::destroyLater(Ref<GameObject> object, double seconds) {
  co_await waitRealtime(seconds);
  // The reference is read again after the wait, so an object already gone by then is skipped.
  if (GameObject* o = object.get()) world()->destroy(o);
}

// ---------------------------------------------------------------- reflection

void GameController::describe(Reflect<GameController>& r) {
  // The strings are separate from the C++ names, so renaming a member does not change the name it
  // is registered under. Their spelling must stay as it is for anything that looks a member up by
  // name.
  r.field("player", &GameController::player);
  r.field("Levels_SpawnPoints", &GameController::Levels_SpawnPoints);
  r.field("Levels", &GameController::Levels);
  r.field("Materials", &GameController::Materials);
  r.field("pausePanel", &GameController::pausePanel);
  r.field("settingPanel", &GameController::settingPanel);
  r.field("loadingPanel", &GameController::loadingPanel);
  r.field("loadingImg", &GameController::loadingImg);
  r.field("gamePlayUI", &GameController::gamePlayUI);
  r.field("gamePlayMusic", &GameController::gamePlayMusic);
  r.field("voulmeSlider", &GameController::voulmeSlider);
  r.field("cameraAudioListner", &GameController::cameraAudioListner);
  r.field("coinsText", &GameController::coinsText);
  r.field("counterTexts", &GameController::counterTexts);
  r.field("Newplayer", &GameController::Newplayer);
  r.field("NewLevel", &GameController::NewLevel);
  r.field("RespawnPanel", &GameController::RespawnPanel);
  r.field("levelFailPanel", &GameController::levelFailPanel);
  r.field("checkPointText", &GameController::checkPointText);
  r.field("LevelComplete", &GameController::LevelComplete);
  r.field("fuelSlider", &GameController::fuelSlider);
  r.field("shootingBtn", &GameController::shootingBtn);
  r.field("newTransform", &GameController::newTransform);
  r.field("CheckPointUI", &GameController::CheckPointUI);
  r.field("fuelPointUI", &GameController::fuelPointUI);
  r.field("outofTime", &GameController::outofTime);
  r.field("lowFueltext", &GameController::lowFueltext);
  r.field("WinParticle", &GameController::WinParticle);
  r.field("levelNo", &GameController::levelNo);
  r.field("Env", &GameController::Env);
  r.field("musicNo", &GameController::musicNo);
  r.field("audioSources", &GameController::audioSources);
  r.field("Toatalcoins", &GameController::Toatalcoins);
  r.field("rideScene", &GameController::rideScene);
  r.field("menuScene", &GameController::menuScene);
  r.field("startRide", &GameController::startRide);
  r.method("SetSlider", &GameController::SetSlider);
  r.method("SoundSetting", &GameController::SoundSetting);
  r.method("SettingMethod", &GameController::SettingMethod);
  r.method("CloseSettingMethod", &GameController::CloseSettingMethod);
  r.method("PuseMethod", &GameController::PuseMethod);
  r.method("ResumeButton", &GameController::ResumeButton);
  r.method("HomeButton", &GameController::HomeButton);
  r.method("ReplayBUtton", &GameController::ReplayBUtton);
  r.method("NextBUtton", &GameController::NextBUtton);
  r.method("NextLevel_Click", &GameController::NextLevel_Click);
  r.method("loadnext", &GameController::loadnext);
  r.method("loadhome", &GameController::loadhome);
  r.method("Starrt_Count", &GameController::Starrt_Count);
  r.method("Set_Levels", &GameController::Set_Levels);
  r.method("SetPlayerPosition", &GameController::SetPlayerPosition);
  r.method("PlaySongs", &GameController::PlaySongs);
  r.method("GetExtraTime", &GameController::GetExtraTime);
  r.method("Back_GetExtraTime", &GameController::Back_GetExtraTime);
  r.method("LevelFailMethod", &GameController::LevelFailMethod);
  r.method("LevelCompleteMethod", &GameController::LevelCompleteMethod);
  r.method("StartEngine", &GameController::StartEngine);
  r.method("AddCoins", &GameController::AddCoins);
  r.method("ShowCoins", &GameController::ShowCoins);
  r.method("AdjustVolume", &GameController::AdjustVolume);
  r.method("findRCC", &GameController::findRCC);
  r.method("RestCar", &GameController::RestCar);
  r.method("Start_Shooting", &GameController::Start_Shooting);
  r.method("Stop_Shooting", &GameController::Stop_Shooting);
}

}  // namespace fw
