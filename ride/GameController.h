#pragma once
// The controller of a time-trial ride ("TimeTrial" scene): its own level
// index "CurrentLevel" (0..39), the unlock count "UnlockLevel", a start
// count-down, the settings and pause panels, the complete and fail panels, a
// music playlist, the coin text, the snow or normal scenery, and scene loads
// behind its own loading bar. The course components (LevelFail, CheckPoint,
// PlayerController, Respawn, Timer1) find it when they start.
//
// Creation (awake): time scale 1; the balance in coinsText; the listener
// volume and the slider from "Volume"; "gun" = 1; the 1-based caption; snow
// scenery and sky for "CurrentLevel" 10..19 and 30 on, else the normal ones.
// With `startRide` set, its start switches the level on, puts the chosen
// bicycle ("SelectedCar") on the level's spawn point, aims the camera rig at
// it and starts the count-down; the count-down's end shows the in-ride
// controls.
//
// One ride-wide ending: the finish (reachFinish) and a fail (claimFail) each
// claim it; once claimed the other cannot, and only a respawn (revive) takes
// a fail back. Stopping routines (Replay, Next, the count-down's end) stops
// only the count-down, complete and fail routines, never a scene load under
// way; while a load runs, a second Home / Replay / Next is ignored.
//
// Arrays indexed by stored values ("CurrentLevel", "SelectedCar", musicNo,
// Env, Materials, counterTexts) are checked: an index outside the array
// logs a configuration error and entry 0 is used.
//
// `Materials` are the two sky looks (0 normal, 1 snow), each a
// RenderEnvironment kept on a switched-off object; applying one sets the sky.
// `rideScene` names the scene that reloads the ride ("GamePlay" unless the
// scene says otherwise; the time-trial scene says "TimeTrial").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"

namespace fw {

struct LevelSpec;

class AudioListener;
class AudioSource;
class Image;
class RenderEnvironment;
class Slider;
class Text;

class GameController : public Component {
 public:
  enum class RideState { Riding, Failed, Complete };

  static constexpr int kLastLevel = 39;          // "CurrentLevel" of the last trial
  static constexpr float kCountdownLead = 2.0f;  // game seconds before the first count-down step
  static constexpr float kCountdownStep = 1.0f;  // game seconds per step
  static constexpr float kPanelDelay = 2.0f;     // game seconds before the complete / fail panel
  static constexpr float kLoadBarFull = 0.999f;

  std::vector<Ref<GameObject>> player;
  std::vector<Ref<GameObject>> Levels_SpawnPoints;
  std::vector<Ref<GameObject>> Levels;
  std::vector<Ref<RenderEnvironment>> Materials;
  Ref<GameObject> pausePanel;
  Ref<GameObject> settingPanel;
  Ref<GameObject> loadingPanel;
  Ref<Image> loadingImg;
  Ref<GameObject> gamePlayUI;
  Ref<GameObject> gamePlayMusic;
  Ref<Slider> voulmeSlider;
  Ref<AudioListener> cameraAudioListner;
  Ref<Text> coinsText;
  std::vector<Ref<GameObject>> counterTexts;
  Ref<GameObject> Newplayer;
  Ref<GameObject> NewLevel;
  Ref<GameObject> RespawnPanel;
  Ref<GameObject> levelFailPanel;
  Ref<GameObject> checkPointText;
  Ref<GameObject> LevelComplete;
  Ref<Slider> fuelSlider;
  Ref<GameObject> shootingBtn;
  Ref<GameObject> newTransform;
  Ref<GameObject> CheckPointUI;
  Ref<GameObject> fuelPointUI;
  Ref<GameObject> outofTime;
  Ref<GameObject> lowFueltext;
  Ref<GameObject> WinParticle;
  Ref<Text> levelNo;
  std::vector<Ref<GameObject>> Env;
  std::int32_t musicNo = 0;
  std::vector<Ref<AudioSource>> audioSources;
  std::int32_t Toatalcoins = 0;

  // Our own settings.
  std::string rideScene = "GamePlay";
  std::string menuScene = "MainMenu";
  bool startRide = false;  // place the bicycle and count down at start

  // Snow scenery for this level index.
  static bool isSnowLevel(int currentLevel);
  // The scene's controller (first active one), or null.
  static GameController* find(World& world);

  void awake() override;
  void start() override;

  // ---- Commands ----
  void SetSlider();
  void SoundSetting();
  void SettingMethod();
  void CloseSettingMethod();
  void PuseMethod();
  void ResumeButton();
  void HomeButton();
  void ReplayBUtton();
  void NextBUtton();
  void NextLevel_Click();
  void loadnext();
  void loadhome();
  void Starrt_Count();
  void Set_Levels();
  void SetPlayerPosition();
  void PlaySongs();
  void GetExtraTime();
  void Back_GetExtraTime();
  void LevelFailMethod();
  void LevelCompleteMethod();
  void StartEngine();
  void AddCoins(int amount);
  void ShowCoins();
  void AdjustVolume() {}
  void findRCC() {}
  void RestCar() {}
  void Start_Shooting() {}
  void Stop_Shooting() {}

  // ---- The ride's ending ----
  RideState rideState() const { return state_; }
  // The finish is reached: true when this claims the ending.
  bool reachFinish();
  // A fail: true when this claims the ending (not after the finish, not twice).
  bool claimFail();
  // A respawn took the fail back.
  void revive();
  bool isLoading() const { return loading_; }

  // The bicycle riding now (the chosen one, or the last respawned one).
  GameObject* currentBicycle() const { return current_.get(); }
  void setCurrentBicycle(GameObject* bicycle) { current_ = bicycle; }
  // Destroys `object` after `seconds` of real time (also while the game is
  // held at a tiny time scale).
  void destroyAfterRealtime(GameObject* object, double seconds);
  // Sets the listener to the stored master volume ("Volume").
  static void restoreListenerVolume();
  // The stored "CurrentLevel", checked against Levels (entry 0 when outside).
  int currentLevelIndex() const;
  // The course of the trial being ridden (null when it has none).
  std::shared_ptr<const LevelSpec> riddenLevel();

  static void describe(Reflect<GameController>& r);

 private:
  Routine countdown();
  Routine completeRoutine();
  Routine failRoutine();
  Routine loadByName(std::string name);
  Routine destroyLater(Ref<GameObject> object, double seconds);
  void startLoad(const std::string& name);
  void stopRideRoutines();
  void applyScenery();
  void showThirst();
  void aimCamera(GameObject& bicycle);
  // Entry `index` of a checked array, or entry 0 after a configuration error.
  template <typename T>
  T* entry(std::vector<Ref<T>>& list, long long index, const char* what) const;

  RideState state_ = RideState::Riding;
  bool completeShown_ = false;
  bool failShown_ = false;
  bool loading_ = false;
  Ref<GameObject> current_;
  RoutineId countdown_ = 0;
  RoutineId complete_ = 0;
  RoutineId fail_ = 0;
  std::vector<float> pausedVolumes_;
  bool paused_ = false;
  float settingsFoundScale_ = 1.0f;
};

}  // namespace fw
