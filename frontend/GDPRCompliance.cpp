/*
 * Runs the opening screen: it starts the ad networks, asks for consent if no answer is stored,
 * plays the splash video and moves on to the next scene. start() wires the buttons and calls
 * StartGame(), which either shows the consent panel and waits for a press or goes straight to
 * loading. Both button handlers store the answer and meet in startLoading(), where loadingStarted_
 * lets the Loading() coroutine start once. Withdrawing consent loads scene 0.
 */
#include "frontend/GDPRCompliance.h"

#include <exception>

#include "ads/AdsController.h"
#include "ads/AdsStarter.h"
#include "common/ConsentState.h"
#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/VideoPlayer.h"
#include "frontend/SceneLoader.h"
#include "frontend/SplashVideoSource.h"
#include "frontend/StoreLink.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/vexa/VexaAds.h"

namespace fw {

Ref<GDPRCompliance> GDPRCompliance::instance_;

namespace {

void show(const Ref<GameObject>& panel, bool active) {
  if (GameObject* p = panel.get()) p->setActive(active);
}

void putText(const Ref<Text>& widget, const std::string& text) {
  if (Text* t = widget.get()) t->text = text;
}

}  // namespace

GDPRCompliance* GDPRCompliance::Instance() { return instance_.get(); }

void GDPRCompliance::awake() {
  // Puts the game at normal speed whatever scale was set before this screen.
  Time::setTimeScale(1.0f);
  instance_ = this;
}

void GDPRCompliance::onDestroy() {
  // If a newer object has already taken the slot in awake(), its reference stays.
  if (instance_.get() == this) instance_ = nullptr;
}

void GDPRCompliance::start() {
  putText(headingTextObj, headingText);
  putText(CompanyNameTextObj, companyName);
  putText(consentTextObj, ConsentText);
  // The listeners hold a Ref and test it on each press, so a press after this component is gone
  // does nothing.
  const Ref<GDPRCompliance> self(this);
  if (Button* ok = consentOkay.get()) {
    ok->onClick.addListener([self]() {
      if (GDPRCompliance* d = self.get()) d->ConsentGiven();
    });
  } else {
    Log::error("CONFIG", str(describePath(), ": no consentOkay button; the consent panel cannot be accepted"));
  }
  if (Button* no = consentDecline.get()) {
    no->onClick.addListener([self]() {
      if (GDPRCompliance* d = self.get()) d->ConsentDeclined();
    });
  }
  StartGame();
}

void GDPRCompliance::StartGame() {
  // A reload of this scene (after a withdrawal) finds the networks running:
  // starting them again would throw away every ad they hold.
  if (MobileAds::initialized() && VexaAds::isInitialized()) {
    Log::debug("CONSENT", "ad networks already started");
  } else {
    // A failure to start the ads is logged and goes no further, so the player still gets the
    // consent panel or the splash.
    try {
      AdsStarter* starter = AdsStarter::Instance();
      if (starter == nullptr) throw MissingReference("AdsStarter.Instance is missing");
      starter->InitAds();
    } catch (const std::exception& e) {
      Log::error("CONSENT", str("starting the ads failed: ", e.what()));
    }
  }
  const int privacy = Prefs::getInt(PrefKeys::kPrivacy, 0);
  // An odd value is only logged here; the branch below is decided by ConsentState::answered().
  if (privacy != 0 && privacy != 1) {
    Log::warn("CONSENT", str("stored consent ", privacy, " is neither 0 nor 1; counted as not given"));
  }
  if (!ConsentState::answered()) {
    show(gdprPanel, true);
    show(splashPanel, false);
    show(loadingPanel, false);
    // Written only when the panel is shown; a start with a stored answer leaves this preference
    // alone.
    Prefs::setInt(PrefKeys::kControlSelected, 1);
    Log::info("CONSENT", "consent panel shown; waiting for the player's answer");
    return;
  }
  startLoading("consent already answered");
}

// Returns false when loading has already begun. The flag is set before the routine starts, so a
// call made during the routine's first steps is refused too. `why` only serves the log.
bool GDPRCompliance::startLoading(const char* why) {
  if (loadingStarted_) {
    Log::info("CONSENT", str("loading already started; ", why, " ignored"));
    return false;
  }
  loadingStarted_ = true;
  startRoutine(Loading());
  return true;
}

// splashVideo may hold either of two component types. The video helpers try VideoPlayer first,
// then SplashVideoSource; dynamic_cast of a null pointer gives null, so an empty reference falls
// through to the neutral result.
bool GDPRCompliance::hasVideo() const {
  Component* c = splashVideo.get();
  return dynamic_cast<VideoPlayer*>(c) != nullptr || dynamic_cast<SplashVideoSource*>(c) != nullptr;
}

void GDPRCompliance::playVideo() {
  Component* c = splashVideo.get();
  if (auto* player = dynamic_cast<VideoPlayer*>(c)) {
    player->Play();
  } else if (auto* source = dynamic_cast<SplashVideoSource*>(c)) {
    source->playSplash();
  }
}

long GDPRCompliance::videoFrame() const {
  Component* c = splashVideo.get();
  if (auto* player = dynamic_cast<VideoPlayer*>(c)) return player->frameNumber();
  if (auto* source = dynamic_cast<SplashVideoSource*>(c)) return source->splashFrame();
  return 0;
}

bool GDPRCompliance::videoPlaying() const {
  Component* c = splashVideo.get();
  if (auto* player = dynamic_cast<VideoPlayer*>(c)) return player->isPlaying();
  if (auto* source = dynamic_cast<SplashVideoSource*>(c)) return source->splashPlaying();
  return false;
}

// Only a VideoPlayer reports an end; for a SplashVideoSource this is false.
bool GDPRCompliance::videoEnded() const {
  auto* player = dynamic_cast<VideoPlayer*>(splashVideo.get());
  return player != nullptr && player->ended();
}

double GDPRCompliance::videoLength() const {
  Component* c = splashVideo.get();
  if (auto* player = dynamic_cast<VideoPlayer*>(c)) return player->playback().duration();
  if (auto* source = dynamic_cast<SplashVideoSource*>(c)) return source->splashLengthSeconds();
  return 0.0;
}

Routine GDPRCompliance::Loading() {
  show(gdprPanel, false);
  show(splashPanel, true);
  double limit = kUnknownLengthSeconds;
  if (hasVideo()) {
    playVideo();
    const double length = videoLength();
    // A length of 0 or less counts as unknown and keeps the fixed limit.
    if (length > 0.0) limit = length + kVideoGraceSeconds;
  } else {
    Log::error("CONFIG", str(describePath(), ": no splash video; the splash waits ", limit, " s"));
  }
  // Unscaled time keeps the limit running even if the time scale is changed.
  const double startedAt = Time::unscaledTime();
  const Ref<GDPRCompliance> self(this);
  // One start time serves both waits below, so the limit covers them together, not each in turn.
  auto overdue = [startedAt, limit]() { return Time::unscaledTime() - startedAt >= limit; };
  // Waits for the first frame. Without this, a video that has not begun playing yet would look
  // finished to the next wait and the splash would be cut at once. With no video no frame comes,
  // so this wait lasts the full limit.
  co_await waitUntil([self, overdue]() {
    const GDPRCompliance* d = self.get();
    return d == nullptr || d->videoFrame() > 0 || d->videoEnded() || overdue();
  });
  co_await waitUntil([self, overdue]() {
    const GDPRCompliance* d = self.get();
    return d == nullptr || !d->videoPlaying() || overdue();
  });
  if (overdue()) Log::warn("CONSENT", str("the splash video did not finish within ", limit, " s; going on"));
  show(splashPanel, false);
  show(loadingPanel, true);
  GameObject* panel = loadingPanel.get();
  // The next scene is requested here only when the loading panel has no SceneLoader of its own.
  if (panel == nullptr || panel->getComponent<SceneLoader>() == nullptr) loadNextScene();
}

void GDPRCompliance::loadNextScene() {
  SceneManager& scenes = world()->scenes();
  const int next = scenes.activeScene().buildIndex + 1;
  if (!scenes.loadSceneAsync(next)) Log::error("CONFIG", str(describePath(), ": no scene at build index ", next));
}

// The check comes before store(), so a late press cannot change the saved answer: accept followed
// by decline stays accepted.
void GDPRCompliance::ConsentGiven() {
  if (loadingStarted_) {
    Log::info("CONSENT", "accept pressed again; loading already started");
    return;
  }
  ConsentState::store(true);
  startLoading("accept");
  VexaGDPRCompliance();
}

void GDPRCompliance::ConsentDeclined() {
  if (loadingStarted_) {
    Log::info("CONSENT", "decline pressed after loading started; ignored");
    return;
  }
  ConsentState::store(false);
  startLoading("decline");
  ConsentState::tellVexa(false);
}

// Passes the answer to Vexa without touching the stored one.
void GDPRCompliance::VexaGDPRCompliance() { ConsentState::tellVexa(true); }

void GDPRCompliance::VexaConsentWithDrawn() { ConsentState::tellVexa(false); }

void GDPRCompliance::ConsentWithDrawn() { withdrawConsent(world()); }

// The withdrawal comes first, so it is made even when the world is null or scene 0 cannot be
// loaded; those cases end in the logged error.
void GDPRCompliance::withdrawConsent(World* world) {
  ConsentState::withdraw();
  ConsentState::tellVexa(false);
  if (world == nullptr || !world->scenes().loadScene(0)) Log::error("CONSENT", "cannot load the first scene");
}

// A missing controller or a thrown std::exception costs only the ad; the caller carries on.
void GDPRCompliance::LoadingAds() {
  AdsController* ads = AdsController::Instance();
  if (ads == nullptr) {
    Log::info("CONSENT", "no AdsController; splash-loading interstitial skipped");
    return;
  }
  try {
    ads->ShowSplashLoadingAds();
  } catch (const std::exception& e) {
    Log::warn("CONSENT", str("splash-loading interstitial skipped: ", e.what()));
  }
}

// Accepts lower-case http and https prefixes only. The prefix alone is refused because something
// must follow it, and so is a prefix followed directly by another slash, which leaves no host
// name.
bool GDPRCompliance::openableAddress(const std::string& url) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::string s(scheme);
    if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) {
      // Reading the bytes as unsigned keeps those above 127 from comparing as negative and being
      // taken for control characters.
      for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;  // no spaces or control characters
      return url[s.size()] != '/';
    }
  }
  return false;
}

void GDPRCompliance::OpenURL(const std::string& url) {
  if (!openableAddress(url)) {
    Log::warn("CONSENT", str("refused to open \"", url, "\": only http and https addresses open"));
    return;
  }
  StoreLink::open(url);
}

void GDPRCompliance::describe(Reflect<GDPRCompliance>& r) {
  r.field("splashPanel", &GDPRCompliance::splashPanel);
  r.field("gdprPanel", &GDPRCompliance::gdprPanel);
  r.field("loadingPanel", &GDPRCompliance::loadingPanel);
  r.field("consentOkay", &GDPRCompliance::consentOkay);
  r.field("consentDecline", &GDPRCompliance::consentDecline);
  r.field("splashVideo", &GDPRCompliance::splashVideo);
  r.field("companyName", &GDPRCompliance::companyName);
  r.field("headingTextObj", &GDPRCompliance::headingTextObj);
  r.field("CompanyNameTextObj", &GDPRCompliance::CompanyNameTextObj);
  r.field("consentTextObj", &GDPRCompliance::consentTextObj);
  r.field("headingText", &GDPRCompliance::headingText);
  r.field("ConsentText", &GDPRCompliance::ConsentText);
  // The names are strings, so renaming a C++ method leaves its reflected name unchanged.
  r.method("StartGame", &GDPRCompliance::StartGame);
  r.method("Loading", &GDPRCompliance::Loading);
  r.method("ConsentGiven", &GDPRCompliance::ConsentGiven);
  r.method("ConsentDeclined", &GDPRCompliance::ConsentDeclined);
  r.method("VexaGDPRCompliance", &GDPRCompliance::VexaGDPRCompliance);
  r.method("ConsentWithDrawn", &GDPRCompliance::ConsentWithDrawn);
  r.method("VexaConsentWithDrawn", &GDPRCompliance::VexaConsentWithDrawn);
  r.method("LoadingAds", &GDPRCompliance::LoadingAds);
  r.method("OpenURL", &GDPRCompliance::OpenURL);
}

}  // namespace fw
