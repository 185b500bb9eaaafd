#pragma once
// The menu scene's screen switcher, master volume, quit and store links.
//
// Every screen of the menu (title, modes, levels, bicycles, settings) is one
// object of `allScreens`; SetScreens(i) shows screen i and hides the others
// (an index outside the list hides them all). On its first frame the
// controller sets the time scale to 1 and un-pauses the audio listener (a
// ride left while paused or after its end comes back to a running menu),
// then applies the stored master volume ("Volume", float, default 1.0) to
// the audio listener and its slider. Moving the slider (AdjustVolume) applies
// and stores the value. `audioSource` (the menu music) keeps the music volume
// the sound manager gives it.
//
// The store links open StoreLink's pages on `storeHost` (default
// play.google.com; FREEWHEEL_STORE_HOST overrides it) for the maker
// `developerName` and this game's `applicationId` (default
// com.tarnvik.freewheel; FREEWHEEL_APP_ID overrides it). A failed open is
// logged and the menu goes on.
//
// `balanceTexts` show the coin balance ("TotalCash") on every screen that
// carries one; they follow the store each frame.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace fw {

class MenuController : public Component {
 public:
  std::vector<Ref<GameObject>> allScreens;
  Ref<Slider> volumeSlider;
  Ref<AudioSource> audioSource;
  std::vector<Ref<Text>> balanceTexts;
  std::string storeHost = "play.google.com";
  std::string developerName = "Tarnvik";
  std::string applicationId = "com.tarnvik.freewheel";

  void start() override;
  void update() override;

  void SetScreens(int index);
  void SetSlider();
  void AdjustVolume();
  void Set_EnV(int index);
  void SetMobileController(int index);
  void EixtGame();
  void MoreGame();
  void RateUs();

  // The screen SetScreens showed last, -1 before the first call or after an
  // index outside the list.
  int currentScreen() const { return currentScreen_; }
  // The host and identifier in use (the fields, or their environment overrides).
  std::string effectiveHost() const;
  std::string effectiveApplicationId() const;

  static void describe(Reflect<MenuController>& r);

 private:
  void showBalance();
  int currentScreen_ = -1;
  int shownBalance_ = -1;
};

}  // namespace fw
