#include "frontend/MenuController.h"

#include <cstdlib>

#include "common/PrefKeys.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "frontend/StoreLink.h"

namespace fw {

namespace {

std::string fromEnvironment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

}  // namespace

void MenuController::start() {
  Time::setTimeScale(1.0f);
  AudioListener::setPause(false);
  const float volume = Prefs::getFloat(PrefKeys::kMasterVolume, PrefKeys::kMasterVolumeDefault);
  // The master volume is the listener's, as in a ride (a ride's respawn offer
  // may have left it silent): music and effects keep their own stored levels
  // on their sources, so the heard level is master x music (or x effects).
  AudioListener::setVolume(volume);
  SetSlider();
  showBalance();
}

void MenuController::update() { showBalance(); }

void MenuController::showBalance() {
  const int balance = Prefs::getInt(PrefKeys::kTotalCash, 0);
  if (balance == shownBalance_) return;
  shownBalance_ = balance;
  for (const Ref<Text>& t : balanceTexts) {
    if (Text* text = t.get()) text->text = std::to_string(balance);
  }
}

void MenuController::SetScreens(int index) {
  for (std::size_t i = 0; i < allScreens.size(); ++i) {
    if (GameObject* screen = allScreens[i].get()) screen->setActive(static_cast<int>(i) == index);
  }
  const bool inside = index >= 0 && index < static_cast<int>(allScreens.size());
  if (!inside) {
    Log::error("CONFIG", str(describePath(), ": SetScreens(", index, ") with ", allScreens.size(),
                             " screens; every screen is hidden"));
  }
  currentScreen_ = inside ? index : -1;
  shownBalance_ = -1;  // texts on the new screen show the balance at once
  showBalance();
}

void MenuController::SetSlider() {
  const float volume = Prefs::getFloat(PrefKeys::kMasterVolume, PrefKeys::kMasterVolumeDefault);
  // Without notifying: showing the stored value is not a move of the slider.
  if (Slider* slider = volumeSlider.get()) slider->setValueWithoutNotify(volume);
}

void MenuController::AdjustVolume() {
  Slider* slider = volumeSlider.get();
  if (slider == nullptr) {
    Log::error("CONFIG", str(describePath(), ": AdjustVolume without a volumeSlider"));
    return;
  }
  const float v = slider->value();
  AudioListener::setVolume(v);
  Prefs::setFloat(PrefKeys::kMasterVolume, v);
}

void MenuController::Set_EnV(int index) { Prefs::setInt(PrefKeys::kEnv, index); }

void MenuController::SetMobileController(int index) {
  if (index == 0 || index == 2) Prefs::setInt(PrefKeys::kControl, index);
}

void MenuController::EixtGame() {
  // Every store write is on disk when it returns; nothing to flush.
  Log::info("MENU", "quit");
  if (World* w = world()) w->requestQuit();
}

std::string MenuController::effectiveHost() const { return fromEnvironment("FREEWHEEL_STORE_HOST", storeHost); }

std::string MenuController::effectiveApplicationId() const {
  return fromEnvironment("FREEWHEEL_APP_ID", applicationId);
}

void MenuController::MoreGame() { StoreLink::open(StoreLink::developerPage(effectiveHost(), developerName)); }

void MenuController::RateUs() {
  StoreLink::open(StoreLink::applicationPage(effectiveHost(), effectiveApplicationId()));
}

void MenuController::describe(Reflect<MenuController>& r) {
  r.field("allScreens", &MenuController::allScreens);
  r.field("volumeSlider", &MenuController::volumeSlider);
  r.field("audioSource", &MenuController::audioSource);
  r.field("balanceTexts", &MenuController::balanceTexts);
  r.field("storeHost", &MenuController::storeHost);
  r.field("developerName", &MenuController::developerName);
  r.field("applicationId", &MenuController::applicationId);
  r.method("SetScreens", &MenuController::SetScreens);
  r.method("SetSlider", &MenuController::SetSlider);
  r.method("AdjustVolume", &MenuController::AdjustVolume);
  r.method("Set_EnV", &MenuController::Set_EnV);
  r.method("SetMobileController", &MenuController::SetMobileController);
  r.method("EixtGame", &MenuController::EixtGame);
  r.method("MoreGame", &MenuController::MoreGame);
  r.method("RateUs", &MenuController::RateUs);
}

}  // namespace fw
