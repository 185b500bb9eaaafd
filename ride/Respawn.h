#pragma once
// The respawn panel of a time trial. While it shows, a ring fills; before
// it is full the player buys a fresh bicycle at the respawn point for 5000
// coins or a rewarded video; a full ring ends the ride on the fail panel.
//
// Showing the panel arms it: the ring at 0, the partners found again (the
// controller, the crashed bicycle, the camera rig), the listener silenced.
// The ring takes kRingSeconds of real time whatever the frame rate and time
// scale: one step a frame, each the frame's share of the real time, in
// quantums of 0.001 (1000 steps in all). The ring holds while the time scale
// is exactly 0: a rewarded video plays over the panel with the game stopped,
// and the offer must still be open when it ends. A full ring hides the in-ride
// controls, shows the fail panel, silences the ride music, hides this panel.
// Every way out (respawn, fail panel, Home) gives the listener back the
// stored volume.
//
// The offers act only while the panel is armed. A video grant
// (ResPawnPlayer_OnVideo) needs a request before it (ReSpwanOnVideo writes
// the "respawn" marker) and consumes it: one grant per finished video, never
// after the ring ran out. Coins: 5000 or more, taken once, and only when the
// new bicycle was made. The crashed bicycle goes at once, the ragdoll 0.1 s
// of real time later.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class GameController;
class Image;
class bicycle_code;
class camSwitcher;
class keyboardControls;

class Respawn : public Component {
 public:
  static constexpr int kPrice = 5000;           // coins
  static constexpr float kRingSeconds = 10.0f;  // real seconds for a full ring
  static constexpr int kRingSteps = 1000;
  static constexpr double kRagdollDelay = 0.1;  // real seconds

  Ref<Image> circlebar;
  Ref<GameObject> levelFailPanel;
  Ref<GameObject> RespawnPosition;
  std::vector<Ref<GameObject>> player;  // bicycle templates, position = "SelectedCar"
  Ref<GameObject> Newplayer;
  Ref<GameController> gameController;
  Ref<bicycle_code> bicycle_Controller;
  Ref<camSwitcher> camSwitcher_;
  Ref<GameObject> ragdoll;
  Ref<keyboardControls> keyboardControls_;
  // scene, optional: the video offer's button, shown only when a video respawn is allowed.
  Ref<GameObject> videoOffer;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  void ResPawnPlayer_OnVideo();
  void ResPawnPlayer_OnCoins();
  void ReSpawnPlayer();
  void ReSpwanOnVideo();

  bool isArmed() const { return armed_; }
  // A replay's recorded respawn: a new bicycle while the offer is open,
  // nothing paid; false when the offer is not open or no bicycle was made.
  bool grantRecorded();
  // Whether the panel offers a video respawn: the remote `isRespawnOnRewarded`.
  static bool videoRespawnAllowed();

  static void describe(Reflect<Respawn>& r);

 private:
  void expire();
  // Makes the new bicycle at the respawn point; false when none could be made.
  bool makeNewBicycle();
  void removeCrashed(GameObject* crashed);
  void close();

  bool armed_ = false;
  double ringElapsed_ = 0.0;  // real seconds since the panel showed
};

}  // namespace fw
