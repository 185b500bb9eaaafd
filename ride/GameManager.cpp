/*
 * Runs a ride from scene start to result screen. start() turns the stored choices into an active
 * level and bicycle, then launches coroutines that wait on flags, the damage meter and the clock.
 * They meet in decide(), which lets one of them claim ending_; the claimant then sets the time
 * scale and shows its panel. A win must fix rideSeconds_ before the records are written, and the
 * records before showSummary(), which words the values they leave behind. Once a scene load
 * begins, isLeaving() turns true and blocks new endings and panel changes.
 */
#include "ride/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "bike/bicycle_code.h"
#include "bike/camSwitcher.h"
#include "common/PrefKeys.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "levels/LevelCourse.h"
#include "levels/LevelMedals.h"

namespace fw {

Ref<GameManager> GameManager::_instance;

namespace {

constexpr const char* kTag = "RIDE";
constexpr const char* kRigName = "CamSwitch";
constexpr const char* kStartPointName = "StartPoint";
// Build index of the menu, used when there is no scene before the current one.
constexpr int kMenuBuildIndex = 1;

bool alive(const Ref<GameObject>& o) { return o.get() != nullptr; }

void logFinish() { Log::info(kTag, str("Finish", Time::deltaTime())); }

}  // namespace

// ---------------------------------------------------------------- instance

GameManager* GameManager::Instance() {
  // A reference that reads null falls through to a search of the running world, so the cache is
  // refilled on the next call.
  if (GameManager* cached = _instance.get()) return cached;
  World* world = World::current();
  if (world == nullptr) throw ConfigurationError("GameManager.Instance: no running world");
  if (GameManager* found = world->findObjectOfType<GameManager>()) {
    _instance = found;
    return found;
  }
  GameObject* object = world->createObject("GameManager");
  GameManager* made = object->addComponent<GameManager>();
  // start() and update() return at once on this flag, so no routine is launched and loadsAtStart_
  // stays 0. isLeaving() tests the flag too; without that, the comparison with 0 would report a
  // scene change as soon as a load had been counted.
  made->inert_ = true;
  Log::warn(kTag, "no GameManager in the scene: created an empty one, which runs no ride");
  _instance = made;
  return made;
}

// ---------------------------------------------------------------- ride start

void GameManager::start() {
  if (inert_) return;
  // This snapshot has to come before anything that asks isLeaving(). With the default 0 still in
  // place, earlier scene loads would count as leaving, and the opening ride could neither show
  // panels nor end.
  loadsAtStart_ = world()->scenes().loadsStarted();
  startedAt_ = Time::time();
  // 1.
  Time::setTimeScale(1.0f);
  // 2.
  showCoins(Prefs::getInt(PrefKeys::kTotalCash));
  if (!healthBar) Log::error("CONFIG", str(describePath(), ": no healthBar; the damage meter cannot end the ride"));
  // 3.
  playerCam = world()->findObject(kRigName);
  if (!playerCam) Log::error("CONFIG", str(describePath(), ": no object named \"", kRigName, "\" (the camera rig)"));
  // 4. and 5. (the level clock starts at the end of PlayerTransformer)
  LevelActivator();
  // Runs after LevelActivator(), which may have corrected the stored level; the second lookup then
  // finds a valid entry and settles on the same level without logging again.
  PlayerTransformer();
  // 6.
  startRoutine(winRoutine());
  startRoutine(HealthChecker());
  startRoutine(WaterFailCheck());
  startRoutine(CycleColliderFailCheck());
  // 7.
  if (panelObjs.empty()) {
    Log::error("CONFIG", str(describePath(), ": panelObjs is empty; no opening panel"));
  } else {
    // Picks the last panel only when both stored values match, otherwise the first. With a single
    // panel both choices are the same object.
    bool firstLevel = Prefs::getInt(PrefKeys::kLevel) == 1 && Prefs::getInt(PrefKeys::kMockUp) == 0;
    const Ref<GameObject>& opening = firstLevel ? panelObjs.back() : panelObjs.front();
    if (alive(opening)) {
      opening->setActive(true);
    } else {
      Log::error("CONFIG", str(describePath(), ": the opening panel (position ", firstLevel ? panelObjs.size() - 1 : 0,
                               ") is missing"));
    }
  }
  // 8.
  if (levelText) levelText->text = str("Level: ", Prefs::getInt(PrefKeys::kLevel));
  // Needs the level object switched on already, because the name is found by looking for the
  // active entry in the list.
  if (levelNameText) levelNameText->text = riddenLevelName();
  nameOpeningCard();
}

void GameManager::nameOpeningCard() {
  if (!openingTitleText) return;
  const std::string name = riddenLevelName();
  // A level without a course or description yields an empty name; the title authored in the scene
  // then stays as it is.
  if (!name.empty()) openingTitleText->text = str("Welcome to ", name, "!");
}

void GameManager::update() {
  if (!speedText || inert_) return;
  // The bicycle is the one PlayerTransformer() remembered. With none, or one without bicycle_code,
  // the display reads 0 km/h; a speed of 17.6 reads 18.
  const GameObject* bicycle = chosenBicycle();
  const bicycle_code* code = bicycle != nullptr ? bicycle->getComponent<bicycle_code>() : nullptr;
  speedText->text = str(code != nullptr ? static_cast<int>(std::lround(code->bikeSpeed)) : 0, " km/h");
}

std::vector<LevelData>& GameManager::levelsForMode() {
  // Any stored value other than 1 selects newLevels. The list is looked up on each call, so a
  // changed mode takes effect at the next use.
  return Prefs::getInt(PrefKeys::kMode) == 1 ? oldLevels : newLevels;
}

// Converts the 1-based stored level to a list position and falls back to the nearest entry with a
// live object. With ten live entries, a stored 0 gives wanted -1, rides position 0 and stores 1; a
// stored 14 gives wanted 13, rides position 9 and stores 10. Callers must handle -1.
int GameManager::resolveLevelIndex() {
  const bool old = Prefs::getInt(PrefKeys::kMode) == 1;
  const char* listName = old ? "oldLevels" : "newLevels";
  std::vector<LevelData>& list = old ? oldLevels : newLevels;
  const int level = Prefs::getInt(PrefKeys::kLevel);
  const int count = static_cast<int>(list.size());
  auto valid = [&](long long i) { return i >= 0 && i < count && alive(list[static_cast<std::size_t>(i)].levelObj); };
  // Widened before subtracting, so that the smallest int does not overflow here or in the
  // distances below.
  const long long wanted = static_cast<long long>(level) - 1;
  if (valid(wanted)) return static_cast<int>(wanted);
  int best = -1;
  for (int i = 0; i < count; ++i) {
    // The strict comparison keeps the earlier entry on a tie: if position 3 is empty and 2 and 4
    // are live, position 2 rides.
    if (valid(i) && (best < 0 || std::llabs(i - wanted) < std::llabs(best - wanted))) best = i;
  }
  if (best < 0) {
    Log::error("CONFIG", str(describePath(), ": ", listName, " holds no level; no level rides"));
    return -1;
  }
  Log::error("CONFIG", str("stored \"", PrefKeys::kLevel, "\" is ", level, ", which has no level in ", listName, " (",
                           count, " entries); riding level ", best + 1, " and storing it"));
  Prefs::setInt(PrefKeys::kLevel, best + 1);
  return best;
}

// Same nearest-entry search as for levels, but the stored value is already 0-based, so a stored 0
// is the first bicycle. A stored 5 with three live bicycles rides position 2, and the stored 5
// remains.
int GameManager::resolvePlayerIndex() {
  const int player = Prefs::getInt(PrefKeys::kPlayer);
  const int count = static_cast<int>(playerCycles.size());
  auto valid = [&](long long i) { return i >= 0 && i < count && alive(playerCycles[static_cast<std::size_t>(i)]); };
  if (valid(player)) return player;
  int best = -1;
  for (int i = 0; i < count; ++i) {
    if (valid(i) && (best < 0 || std::llabs(i - static_cast<long long>(player)) <
                                     std::llabs(best - static_cast<long long>(player)))) {
      best = i;
    }
  }
  if (best < 0) {
    Log::error("CONFIG", str(describePath(), ": playerCycles holds no bicycle; nothing rides"));
    return -1;
  }
  // Not written back: the selection belongs to the bicycle screen, whose list may be longer.
  Log::error("CONFIG", str("stored \"", PrefKeys::kPlayer, "\" is ", player, ", which has no bicycle in playerCycles (",
                           count, " entries); riding bicycle ", best));
  return best;
}

// The ridden level is recognised by being active, not by the stored number. The first active entry
// wins, and LevelActivator() only switches one on, so the other levels are expected to be inactive
// in the scene.
std::shared_ptr<const LevelSpec> GameManager::riddenLevel() {
  for (const LevelData& level : levelsForMode()) {
    if (!level.levelObj || !level.levelObj->activeSelf()) continue;
    const LevelCourse* course = level.levelObj->getComponent<LevelCourse>();
    return course != nullptr ? course->spec : nullptr;
  }
  return nullptr;
}

// Expects rideSeconds_ to be final. The medal is cleared first, so a level without a description
// counts as no medal; the stored value is only ever raised, so a silver after an earlier gold
// leaves the gold in place.
void GameManager::recordMedal(int mode, int level) {
  rideMedal_ = 0;
  std::shared_ptr<const LevelSpec> spec = riddenLevel();
  if (!spec) return;
  rideMedal_ = static_cast<int>(LevelMedals::medalFor(*spec, rideSeconds_));
  const std::string key = PrefKeys::bestMedalKey(mode, level);
  if (rideMedal_ > Prefs::getInt(key, 0)) Prefs::setInt(key, rideMedal_);
}

std::string GameManager::medalLine() {
  std::shared_ptr<const LevelSpec> spec = riddenLevel();
  // The negated comparison also turns away a NaN par. The empty result simply drops the medal
  // line, since the other results carry their own leading line break.
  if (!spec || !(spec->par > 0.0f)) return {};
  using Medal = LevelMedals::Medal;
  const std::string times = str("gold ", formatRideTime(LevelMedals::limit(*spec, Medal::Gold)), ", silver ",
                                formatRideTime(LevelMedals::limit(*spec, Medal::Silver)), ", bronze ",
                                formatRideTime(LevelMedals::limit(*spec, Medal::Bronze)));
  if (rideMedal_ == 0) return str("\nNo medal this time (", times, ")");
  return str("\n", LevelMedals::name(rideMedal_), " medal! (", times, ")");
}

std::string GameManager::riddenLevelName() {
  for (const LevelData& level : levelsForMode()) {
    if (!level.levelObj || !level.levelObj->activeSelf()) continue;
    const LevelCourse* course = level.levelObj->getComponent<LevelCourse>();
    return course != nullptr && course->spec ? course->spec->name : std::string();
  }
  return {};
}

void GameManager::LevelActivator() {
  int index = resolveLevelIndex();
  if (index < 0) return;
  levelsForMode()[static_cast<std::size_t>(index)].levelObj->setActive(true);
}

// Switches off all bicycles before one is switched on, so that a single one rides whatever the
// scene had active. It also starts the level clock, so it belongs once in a ride: a second
// LevelTimer() would take its own second off levelTime each second.
void GameManager::PlayerTransformer() {
  // 1.
  DeActivator(playerCycles);
  int player = resolvePlayerIndex();
  GameObject* bicycle = player >= 0 ? playerCycles[static_cast<std::size_t>(player)].get() : nullptr;
  chosenBicycle_ = bicycle;
  if (bicycle != nullptr) bicycle->setActive(true);
  // 2.
  const int mode = Prefs::getInt(PrefKeys::kMode);
  // With no level at all the bicycle stays in place and levelTime keeps its scene value, but the
  // camera is still aimed and the clock still starts.
  int index = resolveLevelIndex();
  if (index >= 0) {
    LevelData& entry = levelsForMode()[static_cast<std::size_t>(index)];
    Transform* startPoint = nullptr;
    // Only direct children of the level object are searched, and the first match is taken; a start
    // point nested deeper is not found.
    for (Transform* child : entry.levelObj->transform()->children()) {
      if (child->gameObject()->name() == kStartPointName) {
        startPoint = child;
        break;
      }
    }
    if (startPoint == nullptr) {
      Log::error("CONFIG",
                 str(entry.levelObj->path(), " has no child \"", kStartPointName, "\"; the bicycle stays where it is"));
    } else if (bicycle != nullptr) {
      bicycle->transform()->setPosition(startPoint->position());
      bicycle->transform()->setRotation(startPoint->rotation());
      // A full restart goes back to this level's start, not the bicycle's default.
      if (auto* code = bicycle->getComponent<bicycle_code>()) {
        code->fullRestartPosition = startPoint->position();
        code->fullRestartRotation = startPoint->rotation();
      }
    }
    // Set before the clock routine is started at the end, which counts down from this value.
    levelTime = entry.levelTime;
    // The complete panel's reward tables are read at these positions: the
    // level ridden, from 0, so a harder level pays more.
    Prefs::setInt(PrefKeys::kCurrentLevelTrainingMode, index);
    Prefs::setInt(PrefKeys::kCurrentLevelCarrierMode, index);
    Prefs::setInt(PrefKeys::kCurrentLevelTimeTrail, index);
  }
  if (bicycle != nullptr) {
    // 3.
    if (mode == 1) {
      if (auto* code = bicycle->getComponent<bicycle_code>()) {
        code->airRes = kOldLevelsAirRes;
      } else {
        Log::error("CONFIG", str(bicycle->path(), " has no bicycle_code; its air resistance stays"));
      }
    }
    // 4.
    aimCameraRig(*bicycle);
  }
  // 5.
  startRoutine(LevelTimer());
}

void GameManager::aimCameraRig(GameObject& bicycle) {
  if (!playerCam) return;
  auto* rig = playerCam->getComponent<camSwitcher>();
  if (rig == nullptr) {
    Log::error("CONFIG", str(playerCam->path(), " carries no camSwitcher; the camera does not follow the bicycle"));
    return;
  }
  rig->cameraTarget = bicycle.transform();
  rig->setEnabled(true);
}

void GameManager::DeActivator(const std::vector<Ref<GameObject>>& objects) {
  for (const Ref<GameObject>& o : objects) {
    if (GameObject* go = o.get()) go->setActive(false);
  }
}

// Switches on each panel that bears the name, not just the first. A name that matches nothing is
// ignored without a log entry. Other panels stay as they are, so callers that want one panel alone
// run DeActivator() first.
void GameManager::ActivatorObj(const std::string& panelName) {
  if (isLeaving()) return;
  for (const Ref<GameObject>& panel : panelObjs) {
    if (GameObject* go = panel.get(); go != nullptr && go->name() == panelName) go->setActive(true);
  }
}

// ---------------------------------------------------------------- feeding the ride

void GameManager::TakeDamage(float damageAmount) {
  if (!healthBar) {
    Log::error("CONFIG", str(describePath(), ": damage ", damageAmount, " taken without a healthBar"));
    return;
  }
  // The damage total lives in the meter's fill and nowhere else. Nothing ends here:
  // HealthChecker() polls the fill and claims the ending.
  healthBar->setFillAmount(healthBar->fillAmount() + damageAmount);
}

void GameManager::AddCoins(int ktnyCoins) {
  // After an ending, coins still reach the balance but no longer count for the ride, so the
  // summary and the coin record cover riding only.
  if (ending_ == Ending::None) rideCoins_ += ktnyCoins;
  const long long sum = static_cast<long long>(Prefs::getInt(PrefKeys::kTotalCash)) + ktnyCoins;
  // Summed in 64 bits and then limited: a balance of 2147483600 plus 100 would be 2147483700 and
  // is kept as 2147483647. A negative amount larger than the balance leaves 0.
  const long long kept = std::clamp<long long>(sum, 0, std::numeric_limits<std::int32_t>::max());
  if (kept != sum) Log::error("CONFIG", str("coin balance ", sum, " outside 0..2^31-1; kept ", kept));
  Prefs::setInt(PrefKeys::kTotalCash, static_cast<std::int32_t>(kept));
  showCoins(static_cast<int>(kept));
}

void GameManager::showCoins(int balance) {
  // The balance, and beside it what this ride has picked up so far.
  if (coinText) coinText->text = rideCoins_ > 0 ? str(balance, " +", rideCoins_) : str(balance);
}

// ---------------------------------------------------------------- watchers

bool GameManager::isLeaving() const {
  World* w = world();
  // Compares a counter instead of setting a flag, so a load begun by any code is noticed, not just
  // one begun through this class.
  return w != nullptr && !inert_ && w->scenes().loadsStarted() != loadsAtStart_;
}

// The single gate to an ending. A routine must act only on true; the state is claimed before any
// wait, so the slow-motion delays that follow cannot be cut across by another watcher.
bool GameManager::decide(Ending ending, const char* reason) {
  if (ending_ != Ending::None || isLeaving()) return false;
  ending_ = ending;
  endingReason_ = reason;
  if (ending == Ending::Won) levelWon = true;
  return true;
}

void GameManager::showEnding(float timeScale, const char* panel) {
  if (isLeaving()) return;
  // The text is filled in before the panel appears. Below, hiding comes before showing, since the
  // wanted panel is itself in panelObjs and would otherwise be switched off again.
  showSummary();
  Time::setTimeScale(timeScale);
  DeActivator(panelObjs);
  ActivatorObj(panel);
}

Routine GameManager::winRoutine() {
  co_await waitUntil([this] { return isWin; });
  // Cleared even when the ride has already failed, so the signal does not linger for other
  // readers.
  isWin = false;
  if (!decide(Ending::Won, "finish")) {
    Log::info(kTag, "finish reached after the ride had already failed: no win recorded");
    co_return;
  }
  // Taken before the celebration waits, so they do not lengthen the ride time, and before
  // recordBest(), which compares and stores it.
  rideSeconds_ = static_cast<float>(Time::time() - startedAt_);
  logFinish();
  DeActivator(panelObjs);
  // Progress and records are written before the first wait; leaving the scene during the
  // celebration therefore loses no result.
  LevelUnlock();
  unlockTimeTrials();
  recordBest();
  logFinish();
  co_await waitSeconds(1.0);
  logFinish();
  celebrate();
  logFinish();
  co_await waitSeconds(3.0);
  logFinish();
  // A scene load may have begun during the four seconds of waiting. Going on would freeze time for
  // the scene being loaded.
  if (isLeaving()) co_return;
  showSummary();
  ActivatorObj("Complete");
  // Time is stopped last, because the waits above run on game time and would not finish at scale
  // 0.
  Time::setTimeScale(0.0f);
}

// Prefers a camera rig found in the world and falls back on the one looked up at the start. The
// object to switch on is located by position, so reordering the rig's children changes what
// appears.
void GameManager::celebrate() {
  camSwitcher* found = world()->findObjectOfType<camSwitcher>();
  GameObject* rig = found != nullptr ? found->gameObject() : playerCam.get();
  if (rig == nullptr) {
    Log::error("CONFIG", "no camera rig in the scene: nothing to celebrate with");
    return;
  }
  Transform* t = rig->transform();
  if (t->childCount() > 0 && t->child(0)->childCount() > 0) {
    t->child(0)->child(0)->gameObject()->setActive(true);
  } else {
    Log::error("CONFIG", str(rig->path(), " has no celebration object (the first child of its first child)"));
  }
  // Played after the switch-on above, so that effects under the celebration object belong to an
  // active object by then.
  for (ParticleSystem* particles : rig->getComponentsInChildren<ParticleSystem>()) particles->play();
}

Routine GameManager::HealthChecker() {
  // Without a healthBar the condition stays false and this routine just keeps waiting; the other
  // endings still work.
  co_await waitUntil([this] { return healthBar && healthBar->fillAmount() >= kFullDamage; });
  if (!decide(Ending::Failed, "damage")) co_return;
  showEnding(0.0f, "Fail");
}

Routine GameManager::WaterFailCheck() {
  co_await waitUntil([this] { return isLost; });
  if (!decide(Ending::Failed, "water")) co_return;
  // Slowed only after the ending is claimed, so a ride that was already won is not put into slow
  // motion by water.
  Time::setTimeScale(kWaterTimeScale);
  // Twice the time scale in game seconds: 2 s of real time at quarter speed.
  co_await waitSeconds(2.0 * static_cast<double>(Time::timeScale()));
  showEnding(0.0f, "Fail");
}

Routine GameManager::CycleColliderFailCheck() {
  // The ridden bicycle, kept while it stays active (one search per frame
  // through a scene of hundreds of objects adds up).
  Ref<bicycle_code> ridden;
  // The reference capture holds across frames because ridden lives in the coroutine's own frame,
  // which exists as long as the wait does. A bicycle that is missing or inactive is searched for
  // again on the next check.
  co_await waitUntil([this, &ridden] {
    if (!ridden || !ridden->gameObject()->activeInHierarchy()) ridden = world()->findObjectOfType<bicycle_code>();
    return ridden && ridden->crashed;
  });
  if (!decide(Ending::Failed, "crash")) co_return;
  // Scaled like the water delay: about half a second of real time at the scale in force when the
  // wait begins.
  co_await waitSeconds(0.5 * static_cast<double>(Time::timeScale()));
  showEnding(kCrashTimeScale, "Fail");
}

// Waits first and then subtracts, so the display first changes after one second. From levelTime 2
// the ticks give 1 and 0, and the second tick fails the ride. A finish during the wait is seen
// before the subtraction, so the remaining time stays as it was.
Routine GameManager::LevelTimer() {
  for (;;) {
    co_await waitSeconds(1.0);
    // The clock stops with the ride's ending, whichever it was.
    if (ending_ != Ending::None) co_return;
    levelTime -= 1.0f;
    if (timerText) timerText->text = formatClock(levelTime);
    // The text has already been updated to 00:00 when the ending is claimed. If decide() refuses
    // because a load has begun, the loop carries on without showing a panel.
    if (levelTime <= 0.0f && decide(Ending::Failed, "time")) {
      showEnding(0.0f, "Fail");
      co_return;
    }
  }
}

std::string GameManager::formatClock(float seconds) {
  double t = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;  // NaN and negatives read 0
  long long minutes = static_cast<long long>(std::floor(t / 60.0));
  // Fractions are cut, not rounded: 125.7 s gives 2 minutes and 5 seconds, shown as 02:05. Minutes
  // are not wrapped into hours, so 6000 s reads 100:00.
  long long secs = static_cast<long long>(std::floor(std::fmod(t, 60.0)));
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, secs);
  return text;
}

// ---------------------------------------------------------------- commands

void GameManager::GamePause() {
  if (isLeaving()) return;
  AudioListener::setPause(true);
  // Tiny but not zero, so game time still creeps forward while paused; waits in game seconds are
  // in effect held.
  Time::setTimeScale(kPausedTimeScale);
  DeActivator(panelObjs);
  ActivatorObj("Pause");
}

// Undoes GamePause() and sets the time scale to 1, whatever it was before the pause.
void GameManager::ResumeGame() {
  if (isLeaving()) return;
  AudioListener::setPause(false);
  DeActivator(panelObjs);
  ActivatorObj("Play");
  Time::setTimeScale(1.0f);
}

// Puts the retry panel on top of whatever is showing, without hiding panels or touching the time
// scale. The position is fixed, so panelObjs needs at least eight entries and their order matters.
void GameManager::Retry_Restart_Replay() {
  if (panelObjs.size() <= kRetryPanel || !alive(panelObjs[kRetryPanel])) {
    Log::error("CONFIG", str(describePath(), ": Retry_Restart_Replay needs a panel at position ", kRetryPanel,
                             " (panelObjs has ", panelObjs.size(), "); nothing shown"));
    return;
  }
  panelObjs[kRetryPanel]->setActive(true);
}

void GameManager::Home() { loadPreviousScene("Home"); }

// Steps back one build index: from scene 3 it loads 2. From 0 or below there is nothing before, so
// the menu index is used.
void GameManager::loadPreviousScene(const char* why) {
  SceneManager& scenes = world()->scenes();
  const int current = scenes.activeScene().buildIndex;
  int target = current - 1;
  if (current <= 0) {
    Log::error("CONFIG", str(why, ": no scene comes before build index ", current, "; loading the menu (build index ",
                             kMenuBuildIndex, ") instead"));
    target = kMenuBuildIndex;
  }
  scenes.loadScene(target);
}

// Restores the time scale first, since a won ride leaves it at 0. The next level is checked before
// it is stored, so a missing one leaves the stored level unchanged and goes back a scene.
void GameManager::LoadNextLevel() {
  Time::setTimeScale(1.0f);
  const int level = Prefs::getInt(PrefKeys::kLevel);
  if (level >= kLevelsPerMode) {
    loadPreviousScene("LoadNextLevel after the last level");
    return;
  }
  // A negative stored level counts as 0, so -3 leads to level 1. Level 4 leads to 5, which is list
  // position 4.
  const int next = std::max(level, 0) + 1;
  std::vector<LevelData>& list = levelsForMode();
  const bool exists =
      static_cast<std::size_t>(next) <= list.size() && alive(list[static_cast<std::size_t>(next - 1)].levelObj);
  if (!exists) {
    Log::error("CONFIG", str("LoadNextLevel: level ", next, " of ",
                             Prefs::getInt(PrefKeys::kMode) == 1 ? "oldLevels" : "newLevels", " does not exist (",
                             list.size(), " entries); returning to the menu"));
    loadPreviousScene("LoadNextLevel");
    return;
  }
  // Must be stored before the load: the same scene is loaded again, and its start() learns which
  // level to ride only from this value.
  Prefs::setInt(PrefKeys::kLevel, next);
  SceneManager& scenes = world()->scenes();
  scenes.loadScene(scenes.activeScene().name);
}

void GameManager::LevelUnlock() {
  const int level = Prefs::getInt(PrefKeys::kLevel);
  const std::string key = PrefKeys::levelPassed(Prefs::getInt(PrefKeys::kMode));
  // Keeps the highest level won in each mode. Winning level 3 again with 7 stored changes nothing.
  if (level >= Prefs::getInt(key)) Prefs::setInt(key, level);
}

void GameManager::unlockTimeTrials() {
  if (Prefs::getInt(PrefKeys::kLevel) != kTimeTrialUnlockLevel) return;
  // Returns when already open, so the value is written and logged only on the first such win.
  if (Prefs::getInt(PrefKeys::kTimeTraimMode) == 1) return;
  Prefs::setInt(PrefKeys::kTimeTraimMode, 1);
  Log::info(kTag, "level 5 won: the time trials are open");
}

void GameManager::recordBest() {
  const int mode = Prefs::getInt(PrefKeys::kMode);
  const int level = Prefs::getInt(PrefKeys::kLevel);
  const std::string timeKey = PrefKeys::bestTimeKey(mode, level);
  // The earlier record is kept in a member because the store may be overwritten a few lines below,
  // while showSummary() still has to show the old time.
  previousBest_ = Prefs::getFloat(timeKey, 0.0f);
  // 0 (or a broken value) means no earlier win.
  const bool noBest = !(previousBest_ > 0.0f) || !std::isfinite(previousBest_);
  // With 42.0 stored, a ride of 40.5 beats it and an equal 42.0 does not. A ride time of 0 is not
  // accepted as a record.
  beatBestTime_ = rideSeconds_ > 0.0f && (noBest || rideSeconds_ < previousBest_);
  if (beatBestTime_) Prefs::setFloat(timeKey, rideSeconds_);
  const std::string coinsKey = PrefKeys::bestCoinsKey(mode, level);
  // Judged apart from the time, so a slow ride can still set the coin record.
  if (rideCoins_ > Prefs::getInt(coinsKey, 0)) Prefs::setInt(coinsKey, rideCoins_);
  recordMedal(mode, level);
}

std::string GameManager::formatRideTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  // Rounded to whole tenths before splitting, so the carry comes out right: 59.96 s becomes 600
  // tenths and reads 1:00.0, not 0:60.0. Likewise 83.46 s becomes 835 tenths and reads 1:23.5.
  const long long tenths = std::llround(static_cast<double>(seconds) * 10.0);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

void GameManager::showSummary() {
  if (ending_ == Ending::Won && completeText) {
    std::string best;
    // The same test recordBest() uses for an earlier win; the two must agree, or a first win would
    // be announced as beating a time of zero.
    const bool hadBest = previousBest_ > 0.0f && std::isfinite(previousBest_);
    if (beatBestTime_ && hadBest) {
      best = str("New best time! (was ", formatRideTime(previousBest_), ")");
    } else if (beatBestTime_) {
      best = "First win: your best time";
    } else {
      best = str("Best time ", formatRideTime(previousBest_));
    }
    completeText->text =
        str("Time ", formatRideTime(rideSeconds_), "     Coins +", rideCoins_, "\n", best, medalLine());
  }
  if (ending_ == Ending::Failed && failText) {
    // endingReason_ is a std::string, so these compare text. The words must match those passed to
    // decide(); a new reason without a branch here gets the general sentence.
    const char* why = endingReason_ == "time"     ? "The clock ran out before the finish."
                      : endingReason_ == "damage" ? "Too many hits: the damage meter is full."
                      : endingReason_ == "water"  ? "You rode into the water."
                      : endingReason_ == "crash"  ? "You crashed off the bicycle."
                                                  : "The ride is over.";
    failText->text = str(why, "\nTry again: keep the damage meter low, stay on the wheels and out of the water.");
  }
}

// Overwrites the stored choices with level 10 of newLevels and the first bicycle. Nothing is
// loaded here, so the running ride keeps its level and bicycle.
void GameManager::LevelCheck() {
  Prefs::setInt(PrefKeys::kMode, 2);
  Prefs::setInt(PrefKeys::kLevel, 10);
  Prefs::setInt(PrefKeys::kPlayer, 0);
}

// ---------------------------------------------------------------- reflection

// The five watcher routines are not bindable: only the ride start starts them.
void GameManager::describe(Reflect<GameManager>& r) {
  // These strings are the names the scene settings use, separate from the C++ identifiers:
  // renaming a member must leave its string alone. State that belongs to a running ride, such as
  // levelWon, is not registered.
  r.field("healthBar", &GameManager::healthBar);
  r.field("completeText", &GameManager::completeText);
  r.field("failText", &GameManager::failText);
  r.field("speedText", &GameManager::speedText);
  r.field("levelNameText", &GameManager::levelNameText);
  r.field("openingTitleText", &GameManager::openingTitleText);
  r.field("timerText", &GameManager::timerText);
  r.field("coinText", &GameManager::coinText);
  r.field("levelText", &GameManager::levelText);
  r.field("playerCycles", &GameManager::playerCycles);
  r.field("newLevels", &GameManager::newLevels);
  r.field("oldLevels", &GameManager::oldLevels);
  r.field("panelObjs", &GameManager::panelObjs);
  r.field("isWin", &GameManager::isWin);
  r.field("isLost", &GameManager::isLost);
  r.field("playerCam", &GameManager::playerCam);
  r.field("levelTime", &GameManager::levelTime);
  r.method("LevelActivator", &GameManager::LevelActivator);
  r.method("PlayerTransformer", &GameManager::PlayerTransformer);
  r.method("ActivatorObj", &GameManager::ActivatorObj);
  r.method("TakeDamage", &GameManager::TakeDamage);
  r.method("AddCoins", &GameManager::AddCoins);
  r.method("GamePause", &GameManager::GamePause);
  r.method("ResumeGame", &GameManager::ResumeGame);
  r.method("Retry_Restart_Replay", &GameManager::Retry_Restart_Replay);
  r.method("Home", &GameManager::Home);
  r.method("LoadNextLevel", &GameManager::LoadNextLevel);
  r.method("LevelUnlock", &GameManager::LevelUnlock);
  r.method("LevelCheck", &GameManager::LevelCheck);
}

}  // namespace fw
