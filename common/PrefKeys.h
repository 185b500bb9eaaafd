#pragma once
// Every key the game keeps in the preference store, spelled exactly as saved
// games hold them: these literals are the save format, so the odd spellings
// ("TimeTraimMode", "CarriermMode", "Volumesfx", "CurrentLevel_TimeTrail") are
// deliberate and must never be corrected. Game code names keys only through
// this class.
//
// Conventions: yes/no flags are ints 0/1; a never-written key reads as the
// default its reader passes (0, 0.0 or "" unless noted). Composed keys are a
// prefix followed directly by a decimal number or an object name, with no
// separator ("LevelPassed1", "Player0", "Tries3", "AnimationBoy").
#include <string>
#include <string_view>

namespace fw {

struct PrefKeys {
  // --- Ride and its selection -------------------------------------------

  // int, default 0. Chosen game mode: 1 = old level set ("SeaTracks"), any
  // other value = new level set ("FunMode"); the level screen uses 1 and 2,
  // level positions and rewards also know 3.
  static constexpr const char* kMode = "Mode";
  // string, default "". Name of the chosen mode: "SeaTracks" for mode 1,
  // "FunMode" otherwise. Written together with kMode.
  static constexpr const char* kGameMode = "GameMode";
  // int, default 0. Chosen level within the mode, 1-based, 1..15 (0 before
  // any level was chosen); the level list index is the value minus 1.
  static constexpr const char* kLevel = "Level";
  // int, default 0. Level count compared by each level button's status look.
  // A key of its own: nothing writes it; the per-mode values are levelPassed().
  static constexpr const char* kLevelPassed = "LevelPassed";
  // int, default 0. Index of the chosen bicycle, from 0, in the bicycle
  // screen's list. Not the ownership flags, which are playerOwned().
  static constexpr const char* kPlayer = "Player";
  // int, default 0. Coin balance, never below 0, no upper limit.
  static constexpr const char* kTotalCash = "TotalCash";
  // int, default 0. Nonzero: level 1 starts with the first panel instead of
  // the last. Never written.
  static constexpr const char* kMockUp = "MockUp";
  // int 0/1, default 0. 1 once the rider passed a checkpoint in this ride.
  static constexpr const char* kCheckPoint = "CheckPoint";

  // --- Scenes run by GameController --------------------------------------

  // int, default 0. Level index from 0 in GameController's list, 0..39.
  static constexpr const char* kCurrentLevel = "CurrentLevel";
  // int, default 0. Count of levels unlocked under GameController.
  static constexpr const char* kUnlockLevel = "UnlockLevel";
  // int, default 0. Bicycle index for GameController placement and respawn.
  // Never written, so it reads 0.
  static constexpr const char* kSelectedCar = "SelectedCar";
  // int, default 0. Level index from 0 within mode 1, 2, 3 for level
  // positions. Never written.
  static constexpr const char* kM1LevelNbr = "M1LevelNbr";
  static constexpr const char* kM2LevelNbr = "M2LevelNbr";
  static constexpr const char* kM3LevelNbr = "M3LevelNbr";
  // int, default 0. Index into the reward table of mode 1, 2, 3. Never written.
  static constexpr const char* kCurrentLevelTrainingMode = "CurrentLevel_TrainingMode";
  static constexpr const char* kCurrentLevelCarrierMode = "CurrentLevel_CarrierMode";
  static constexpr const char* kCurrentLevelTimeTrail = "CurrentLevel_TimeTrail";
  // int 0/1, default 0. 1 unlocks the time-trial / carrier mode button of the
  // mode screen. Never written.
  static constexpr const char* kTimeTraimMode = "TimeTraimMode";
  static constexpr const char* kCarriermMode = "CarriermMode";
  // int 0/1, no reader. 1 while the gun is hidden, 0 while it is carried.
  static constexpr const char* kGun = "gun";
  // int, no reader. Marker (1) written when a respawn by video is asked for.
  static constexpr const char* kRespawn = "respawn";
  // int, no reader. Marker (1) written when extra time by video is asked for.
  static constexpr const char* kTime = "time";

  // --- Settings, consent, ads, characters --------------------------------

  // The text "Volume" holds two independent values, told apart by type (the
  // store keeps each value under key and type, so neither write touches the
  // other). Use the accessor that names the meaning:
  //   float, default kMasterVolumeDefault. Master volume 0.0..1.0 from the
  //   volume sliders of the main menu and the settings panel.
  static constexpr const char* kMasterVolume = "Volume";
  static constexpr float kMasterVolumeDefault = 1.0f;
  //   int, default 0. Sound manager's first-start marker: when it does not
  //   read 1, the sound manager writes 1 here and 1.0 to kVolumeMusic and
  //   kVolumeSfx.
  static constexpr const char* kSoundFirstStartMarker = "Volume";
  // float, default 0.0. Music volume 0.0..1.0.
  static constexpr const char* kVolumeMusic = "VolumeMusic";
  // float, default 0.0. Sound-effect volume 0.0..1.0.
  static constexpr const char* kVolumeSfx = "Volumesfx";
  // int, no reader. Environment index chosen in the main menu.
  static constexpr const char* kEnv = "Env";
  // int, default 0. Control scheme chosen in the main menu or the settings
  // screen: 0 keyboard and pad, 2 on-screen touch controls, which every ride
  // then shows from its start (bike/TouchControlsReveal.h).
  static constexpr const char* kControl = "control";
  // int, no reader. Written 1 when the consent panel is shown.
  static constexpr const char* kControlSelected = "ControlSelected";
  // int 0/1, default 0. Consent: 0 not given or withdrawn, 1 given.
  static constexpr const char* kPrivacy = "Privacy";
  // int 0/1, default 0. Our own: 1 once the player answered the consent
  // panel (accepted or declined), so a player who declined is not asked at
  // every start; a withdrawal from the settings screen writes 0, which brings
  // the panel back. Written and read by ConsentState.
  static constexpr const char* kConsentAnswered = "ConsentAnswered";
  // int, no reader. Marker (1) written after a rewarded video on the bicycle screen.
  static constexpr const char* kCoin = "coin";
  // string, default "". Reward kind asked for through the second
  // rewarded-video interface ("cash", "dozen", "Car", "ModeUnlock", ...).
  static constexpr const char* kReward = "Reward";
  // string, default "". Reward kind asked for through the first
  // rewarded-video interface ("cash", "mode", "model", "level", "timer",
  // "levelrespawn", "double").
  static constexpr const char* kRewarded = "Rewarded";

  // --- Replays and ghosts (keys of our own) ------------------------------

  // int 0/1, default 1. 1: a ride shows the ghost of the level's best ride
  // on this machine (ride/GhostRider.h); 0: no ghost.
  static constexpr const char* kGhostsOn = "FwGhostsOn";

  // --- Display settings (keys of our own) --------------------------------

  // int 0/1, default 0. 1: the window starts (and is switched) fullscreen
  // on the desktop's resolution.
  static constexpr const char* kFullscreen = "FwFullscreen";
  // int 0..3, default 0. Picture quality (engine/render/QualityPreset.h):
  // 0 Auto, 1 Low, 2 Medium, 3 High.
  static constexpr const char* kQuality = "FwQuality";
  // int 0/1, default 1. 1: frames wait for the display's refresh (vsync).
  static constexpr const char* kVsync = "FwVsync";
  // string, default "" (1280x720). The window's size "<w>x<h>", one of the
  // display's modes, in window coordinates.
  static constexpr const char* kWindowSize = "FwWindowSize";

  // string, default "" (input.json's binding). A player's own binding of the
  // named button of input.json: "keys=<key>,<key>;pads=<pad button>,...",
  // SDL key names and game-controller button names (frontend/ControlBindings.h):
  // "FwBindSpace" = "keys=space;pads=a", optionally ";sticks=righty-" (a
  // stick direction, else input.json's) and ";mouse=right" (right, middle,
  // x1, x2). A name that is no key or button makes the whole stored
  // binding ignored (logged) and the default used.
  static constexpr const char* kBindingPrefix = "FwBind";
  // string, default "" (input.json's binding). A player's own binding of the
  // named axis of input.json (steering "Horizontal", pedal/brake "Vertical"):
  // "pos=<key>,..;neg=<key>,..;padpos=<pad axis><+|->,..;padneg=..."
  // (frontend/ControlBindings.h): "FwAxisHorizontal" =
  // "pos=right,d;neg=left,a;padpos=leftx+;padneg=leftx-". A name that is no
  // key or pad axis makes the whole stored binding ignored (logged) and the
  // default used.
  static constexpr const char* kAxisBindingPrefix = "FwAxis";

  // --- Composed key families ---------------------------------------------

  static constexpr const char* kLevelPassedPrefix = "LevelPassed";
  static constexpr const char* kPlayerPrefix = "Player";
  static constexpr const char* kTriesPrefix = "Tries";
  static constexpr const char* kAnimationPrefix = "Animation";
  static constexpr const char* kAnimationIdlePrefix = "AnimationIdle";
  static constexpr const char* kTauntAnimationPrefix = "TauntAnimation";
  static constexpr const char* kBestTimePrefix = "BestTime";
  static constexpr const char* kBestCoinsPrefix = "BestCoins";
  static constexpr const char* kBestMedalPrefix = "BestMedal";

  // int, default 0. Highest level number won in `mode` (the value of kMode),
  // 0..15, never decreasing through play: "LevelPassed1".
  static std::string levelPassed(int mode);
  // int 0/1, default 0. 1 when the bicycle at `index` (from 0) is owned: "Player0".
  static std::string playerOwned(int index);
  // float, default 0.0 (no win yet). Shortest winning ride of `level`
  // (1..15) in `mode`, in game seconds from the start to the finish; written
  // by the ride on a win that is faster: "BestTime2_7".
  static std::string bestTimeKey(int mode, int level);
  // int, default 0. Most coins picked up in one winning ride of `level` in
  // `mode`; written by the ride on a win that collects more: "BestCoins2_7".
  static std::string bestCoinsKey(int mode, int level);
  // int 0..3, default 0. Best medal won on `level` in `mode`: 0 none, 1
  // bronze, 2 silver, 3 gold (levels/LevelMedals.h); written by the ride on
  // a win that earns a better one: "BestMedal2_7".
  static std::string bestMedalKey(int mode, int level);
  // int, default 0. Number of starts of level number `level`, across modes: "Tries3".
  static std::string tries(int level);
  // string, default "". Animation group the character named `objectName`
  // plays: "", "taunt" or "idle".
  static std::string animation(std::string_view objectName);
  // int 0/1, default 0. 1 once the idle group was started for that character.
  static std::string animationIdle(std::string_view objectName);
  // int 0/1, default 0. 1 once the taunt group was started for that character.
  static std::string tauntAnimation(std::string_view objectName);
};

}  // namespace fw
