#pragma once
// The level clock of a time trial. Enabled, it logs "timer start", finds the
// bicycle's LevelFail and the controller, and takes the level's limit from
// trainigMode_Time["CurrentLevel"] (entry 0, after a configuration error,
// for an index outside the table). Each frame at time scale exactly 1, and
// until the finish, it counts down, shows "mm" and "ss", shows the warning
// from 10 s down to 2 s and, at 0, the time-up panel with the game stopped.
//
// Extra time: 120 s for 5000 coins or for a video; the video grant needs a
// request before it (GetExtraTime_OnVideo_Call writes the "time" marker) and
// consumes it, so each finished video grants once; it works before time-up
// too. Added time clears the time-up, so the next time-up shows the panel
// again, and closes an open time-up panel, the game going on.
//
// The limit is taken at the first enabling only: the clock rides on the
// in-ride controls, which a fall hides and a respawn shows again, and a
// respawn does not give the full time back.
//
// The LevelFail partner is held as a handle and found again when a respawn
// has replaced the bicycle.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class GameController;
class LevelFail;
class Text;

class Timer1 : public Component {
 public:
  static constexpr int kPrice = 5000;  // coins
  static constexpr float kExtraSeconds = 120.0f;
  static constexpr float kWarnBelow = 10.0f;  // seconds left
  static constexpr float kWarnFrom = 2.0f;

  Ref<Text> minutes;
  Ref<Text> seconds;
  float time = 0.0f;  // seconds left
  static float mint;
  static float sec;
  std::vector<float> trainigMode_Time;
  std::vector<float> timeTrail__Time;
  Ref<LevelFail> playerController;
  bool isGameStarted = false;
  Ref<GameController> gameController;
  Ref<GameObject> outofTimeText;
  bool isOutOftime = false;

  float Timer() const { return time; }
  void setTimer(float t) { time = t; }

  void onEnable() override;
  void update() override;

  void outOfTime();
  void GetExtraTime_OnCoins();
  void GetExtraTime_OnVideo();
  void GetExtraTime_OnVideo_Call();

  static void describe(Reflect<Timer1>& r);

  // A replay's recorded extra time: the 120 s, nothing paid.
  void grantRecordedTime() { addTime(); }

 private:
  void addTime();
  LevelFail* riderState();
};

}  // namespace fw
