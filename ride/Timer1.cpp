/*
 * Counts down a time trial's limit, shows it and stops the game when it runs out. Enabling picks
 * the limit once, and each update then spends it until the time-up step sets the time scale to 0,
 * which also holds the clock itself. Both paid grants and the replay's grant meet in one private
 * step that adds the seconds and closes an open time-up panel.
 */
#include "ride/Timer1.h"

#include <cmath>
#include <cstdio>

#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "ride/GameController.h"
#include "ride/LevelFail.h"
#include "ride/RideRecorder.h"

namespace fw {

float Timer1::mint = 0.0f;
float Timer1::sec = 0.0f;

namespace {

std::string twoDigits(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(v));
  return text;
}

}  // namespace

// Searches only while the handle is empty: first the controller's current bicycle, then, with no
// such bicycle, the whole world. The result may be null, and update then counts on without a
// finish check.
LevelFail* Timer1::riderState() {
  if (!playerController) {
    GameController* gc = gameController.get();
    GameObject* riding = gc != nullptr ? gc->currentBicycle() : nullptr;
    playerController = riding != nullptr ? riding->getComponent<LevelFail>() : world()->findObjectOfType<LevelFail>();
  }
  return playerController.get();
}

void Timer1::onEnable() {
  gameController = GameController::find(*world());
  playerController = nullptr;
  // Looked up before the early return, so a re-enabled clock also gets the present bicycle.
  riderState();
  // The clock is set once a ride: the controls shown again after a respawn
  // (which re-enables the clock with them) go on with the time left.
  if (isGameStarted) return;
  Log::info("TRIAL", "timer start");
  isGameStarted = true;
  const int level = Prefs::getInt(PrefKeys::kCurrentLevel);
  // With a table of 90 and 75, level 1 gives 75 and level 5 falls back to 90.
  if (trainigMode_Time.empty()) {
    Log::error("CONFIG", str(describePath(), ": trainigMode_Time is empty; the clock keeps ", time, " s"));
  } else if (level < 0 || level >= static_cast<int>(trainigMode_Time.size())) {
    Log::error("CONFIG", str(describePath(), ": trainigMode_Time has no entry ", level, " (", trainigMode_Time.size(),
                             " entries); using entry 0"));
    time = trainigMode_Time.front();
  } else {
    time = trainigMode_Time[static_cast<std::size_t>(level)];
  }
  isOutOftime = false;
}

void Timer1::update() {
  // 1. Still while paused, in slow motion and after the finish.
  const LevelFail* rider = riderState();
  if (!isGameStarted || Time::timeScale() != 1.0f || (rider != nullptr && rider->isComplete)) return;
  // 2.
  time -= Time::deltaTime();
  // 3.
  if (time > 0.0f) {
    // At 75.5 s left this gives 1 and 15, shown as "01" and "15".
    mint = std::floor(time / 60.0f);
    sec = std::floor(std::fmod(time, 60.0f));
    if (minutes) minutes->text = twoDigits(mint);
    if (seconds) seconds->text = twoDigits(sec);
  }
  // 4.
  if (time >= kWarnFrom && time < kWarnBelow && outofTimeText) outofTimeText->setActive(true);
  // 5.
  if (time <= 0.0f && !isOutOftime) {
    // The flag keeps this to one run per time-up.
    outOfTime();
    if (outofTimeText) outofTimeText->setActive(false);
    isOutOftime = true;
  }
}

void Timer1::outOfTime() {
  if (gameController && gameController->outofTime) gameController->outofTime->setActive(true);
  Time::setTimeScale(0.0f);
}

void Timer1::addTime() {
  time += kExtraSeconds;
  if (outofTimeText) outofTimeText->setActive(false);
  // A later time-up shows the panel again.
  const bool wasOut = isOutOftime;
  // Cleared only after its old value is kept, since the panel is closed only for time added after
  // a time-up.
  isOutOftime = false;
  GameController* gc = gameController.get();
  if (wasOut && gc != nullptr && gc->outofTime && gc->outofTime->activeSelf()) {
    gc->outofTime->setActive(false);
    gc->Back_GetExtraTime();
  }
}

void Timer1::GetExtraTime_OnCoins() {
  const int cash = Prefs::getInt(PrefKeys::kTotalCash);
  // Exactly 5000 coins is enough. A refusal returns before anything is charged, added or recorded.
  if (cash < kPrice) return;
  Prefs::setInt(PrefKeys::kTotalCash, cash - kPrice);
  if (gameController) gameController->ShowCoins();
  addTime();
  RideRecorder::noteEvent(world(), ReplayFile::EventKind::ExtraTimeCoins);
}

void Timer1::GetExtraTime_OnVideo() {
  if (Prefs::getInt(PrefKeys::kTime) != 1) return;
  Prefs::setInt(PrefKeys::kTime, 0);
  addTime();
  RideRecorder::noteEvent(world(), ReplayFile::EventKind::ExtraTimeVideo);
}

void Timer1::GetExtraTime_OnVideo_Call() { Prefs::setInt(PrefKeys::kTime, 1); }

// The two state flags are not listed here, so they start from the header's false.
void Timer1::describe(Reflect<Timer1>& r) {
  r.field("minutes", &Timer1::minutes);
  r.field("seconds", &Timer1::seconds);
  r.field("time", &Timer1::time);
  r.field("trainigMode_Time", &Timer1::trainigMode_Time);
  r.field("timeTrail__Time", &Timer1::timeTrail__Time);
  r.field("playerController", &Timer1::playerController);
  r.field("gameController", &Timer1::gameController);
  r.field("outofTimeText", &Timer1::outofTimeText);
  r.method("outOfTime", &Timer1::outOfTime);
  r.method("GetExtraTime_OnCoins", &Timer1::GetExtraTime_OnCoins);
  r.method("GetExtraTime_OnVideo", &Timer1::GetExtraTime_OnVideo);
  r.method("GetExtraTime_OnVideo_Call", &Timer1::GetExtraTime_OnVideo_Call);
}

}  // namespace fw
