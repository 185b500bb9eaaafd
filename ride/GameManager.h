#pragma once
// The controller of one ride in the "GamePlay" scene.
//
// Ride start (start(), once): time scale 1; the coin balance into coinText;
// the camera rig "CamSwitch"; the chosen level of the chosen set switched on
// ("Mode" 1: oldLevels, else newLevels; "Level" is 1-based); the chosen
// bicycle ("Player") switched on, put on the level's "StartPoint" and, in
// mode 1, given air resistance 0.5; the rig aimed at it; then the five timed
// routines (level clock, win, damage, water, crash); the opening panel (the
// last panel for level 1 while "MockUp" is 0, else panel 0) and the caption
// "Level: N". "Level", "Mode" and "Player" are read from the store each time
// they are used.
//
// How a ride ends. Each watcher waits for its condition and then plays its
// ending: a time scale, every panel hidden, "Complete" or "Fail" shown. The
// first ending decides the ride: an ending is taken when its watcher sees its
// condition, and from then on no other watcher acts, so a win is never turned
// into "Fail" by a clock, water, crash or damage that comes later, and a
// finish reached after a fail records nothing. The level clock stops at the
// ending, and never shows a negative time. The damage meter counts as full
// from kFullDamage, so a hundred hits of 0.01 fill it despite float rounding.
//
// Out-of-range stored choices ("Level" 0 on a first start, a level above the
// list or one whose file is missing, a "Player" the scene does not have) are
// logged as configuration errors naming the key and value, and the nearest
// valid entry rides. The level actually ridden is written back to "Level", so
// the caption, the unlock and the next level agree with what was ridden.
//
// isWin is the one-frame signal of the finish (the win routine clears it at
// once); levelWon is the same news latched until the ride ends, for anything
// that polls the win later than that frame.
//
// `Instance()` never returns null: it answers the scene's GameManager, or
// creates an object "GameManager" with an empty one. A created one is inert
// (no ride start, no routines); AddCoins through it still writes "TotalCash".
//
// Fields are the scene settings; isWin and isLost may be authored too. The
// level lists (newLevels, oldLevels) and kLevelsPerMode come from LevelLists.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"
#include "levels/LevelLists.h"

namespace fw {

class Image;
class Text;
struct LevelSpec;

class GameManager : public LevelLists {
 public:
  // How the ride has ended so far.
  enum class Ending { None, Won, Failed };

  // Fill at which the damage meter counts as full (1.0 within float rounding).
  static constexpr float kFullDamage = 1.0f - 1e-4f;
  // Time scales the ride leaves behind.
  static constexpr float kPausedTimeScale = 1e-7f;
  static constexpr float kCrashTimeScale = 1e-8f;
  static constexpr float kWaterTimeScale = 0.25f;
  // Air resistance of the chosen bicycle in mode 1.
  static constexpr float kOldLevelsAirRes = 0.5f;
  // Position of the retry screen in panelObjs.
  static constexpr std::size_t kRetryPanel = 7;
  // The level whose win opens the time trials.
  static constexpr int kTimeTrialUnlockLevel = 5;

  Ref<Image> healthBar;
  Ref<Text> timerText;
  Ref<Text> coinText;
  Ref<Text> levelText;
  std::vector<Ref<GameObject>> playerCycles;
  std::vector<Ref<GameObject>> panelObjs;
  bool isWin = false;
  bool isLost = false;
  Ref<GameObject> playerCam;
  float levelTime = 0.0f;  // remaining seconds of the running ride
  static Ref<GameManager> _instance;

  // Latched win: set with the win, kept until the ride ends.
  bool levelWon = false;
  // scene, optional: the summary lines of the "Complete" panel (time, coins
  // of this ride, best time) and the reason line of the "Fail" panel.
  Ref<Text> completeText;
  Ref<Text> failText;
  // scene, optional: the HUD's speed of the ridden bicycle, in km/h.
  Ref<Text> speedText;
  // scene, optional: the ridden level's name from its file ("Forest Trail"),
  // shown with the level number from the ride's start.
  Ref<Text> levelNameText;
  // scene, optional: the opening card's title, which greets the rider with
  // the level's name ("Welcome to Meadow Sprint!").
  Ref<Text> openingTitleText;

  static GameManager* Instance();
  // The name in the file of the level switched on for this ride; "" when none.
  std::string riddenLevelName();
  // The description of the level switched on for this ride; null when none.
  std::shared_ptr<const LevelSpec> riddenLevel();
  // The medal this ride earned (0 none .. 3 gold, levels/LevelMedals.h); set on a win.
  int rideMedal() const { return rideMedal_; }

  void start() override;
  void update() override;

  // ---- Ride start ----
  void LevelActivator();
  void PlayerTransformer();
  void DeActivator(const std::vector<Ref<GameObject>>& objects);
  void ActivatorObj(const std::string& panelName);

  // ---- Feeding the ride ----
  void TakeDamage(float damageAmount);
  void AddCoins(int ktnyCoins);

  // ---- Watchers ----
  Routine winRoutine();
  Routine HealthChecker();
  Routine WaterFailCheck();
  Routine CycleColliderFailCheck();
  Routine LevelTimer();

  // ---- Commands ----
  void GamePause();
  void ResumeGame();
  void Retry_Restart_Replay();
  void Home();
  void LoadNextLevel();
  void LevelUnlock();
  void LevelCheck();

  Ending ending() const { return ending_; }
  // What decided the ending: "finish", or the failing watcher's "damage",
  // "water", "crash" or "time"; empty while the ride goes on.
  const std::string& endingReason() const { return endingReason_; }
  bool isInert() const { return inert_; }
  // A scene load has started since this ride began (Next, Retry, Home, a
  // loading panel): from then on the ride no longer ends, pays or shows panels.
  bool isLeaving() const;
  // Coins picked up in this ride so far (the balance also takes rewards).
  int rideCoins() const { return rideCoins_; }
  // Game seconds from the ride start to the finish of a won ride; 0 before.
  float rideSeconds() const { return rideSeconds_; }
  // The won ride was faster than every earlier win of this level.
  bool beatBestTime() const { return beatBestTime_; }
  // "m:ss.t" of a ride time in seconds.
  static std::string formatRideTime(float seconds);
  // The level list the stored "Mode" selects.
  std::vector<LevelData>& levelsForMode();
  // "mm:ss" of a remaining time, shown as 00:00 once it is used up.
  static std::string formatClock(float seconds);

  static void describe(Reflect<GameManager>& r);

 private:
  // The list position to ride for the stored "Level" (writing back a
  // corrected value), or -1 when the list has no level at all.
  int resolveLevelIndex();
  // The playerCycles position to ride for the stored "Player", or -1.
  int resolvePlayerIndex();
  // The chosen bicycle after PlayerTransformer (null before, or none).
  GameObject* chosenBicycle() const { return chosenBicycle_.get(); }
  // Claims the ride's ending; false when another ending came first.
  bool decide(Ending ending, const char* reason);
  // Time scale, every panel hidden, `panel` shown.
  void showEnding(float timeScale, const char* panel);
  void showCoins(int balance);
  void aimCameraRig(GameObject& bicycle);
  void celebrate();
  void loadPreviousScene(const char* why);
  // On a win: the best time and coins of the level, written when better.
  void recordBest();
  // On a win of level kTimeTrialUnlockLevel of either set: "TimeTraimMode" = 1,
  // which opens the time trials on the mode screen.
  void unlockTimeTrials();
  void showSummary();

  bool inert_ = false;
  Ending ending_ = Ending::None;
  std::string endingReason_;
  Ref<GameObject> chosenBicycle_;
  std::uint64_t loadsAtStart_ = 0;
  double startedAt_ = 0.0;
  int rideCoins_ = 0;
  float rideSeconds_ = 0.0f;
  float previousBest_ = 0.0f;
  bool beatBestTime_ = false;
  int rideMedal_ = 0;
  // Records this win's medal with the best time and words it for "Complete".
  void recordMedal(int mode, int level);
  void nameOpeningCard();
  std::string medalLine();
};

}  // namespace fw
