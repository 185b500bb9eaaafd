#pragma once
// The first scene's consent dialog, splash and loading.
//
// Creation: time scale 1; this dialog becomes Instance.
// First frame: the heading, company name and consent text go into their
// text widgets, accept calls ConsentGiven, decline (ours) ConsentDeclined,
// then StartGame.
//
// StartGame starts both ad networks (once per run; a failure is logged and
// the dialog carries on), then: a player who has not answered yet sees the
// consent panel ("ControlSelected" = 1); one who has (consent given, or
// declined and remembered) goes straight to the loading routine. A stored
// "Privacy" other than 0 or 1 counts as 0 (logged), so it asks again.
//
// Loading routine: consent panel hidden, splash shown, splash video started;
// waits for its first frame (or its end: a missing or broken file ends at
// once), then for its end, in real time, giving up after
// the video's length + 5 s (10 s when the length is unknown, or there is no
// video); then the splash is hidden and the loading panel shown. A loading
// panel that carries a scene loader (LoadMenu) loads the next scene itself;
// otherwise the dialog loads build index active + 1. One load per dialog: a
// second accept or decline is ignored with a log line.
//
// ConsentGiven: "Privacy" 1, loading, Vexa consent "true". ConsentDeclined:
// "Privacy" 0 remembered as answered, loading, Vexa consent "false": the
// game goes on exactly as after accepting, but nothing leaves the device.
// ConsentWithDrawn: "Privacy" 0 and the answer forgotten, Vexa "false", the
// first scene again (the panel with it). OpenURL opens http(s) addresses
// only, through SDL's open-URL (never a shell).
//
// Pointers reach buttons through the engine's one event system, which every
// scene has; the dialog needs no event-system object of its own.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace fw {

class SplashVideoSource;
class World;

class GDPRCompliance : public Component {
 public:
  static constexpr double kVideoGraceSeconds = 5.0;      // real seconds beyond the video's length
  static constexpr double kUnknownLengthSeconds = 10.0;  // real seconds when the length is unknown

  static GDPRCompliance* Instance();

  Ref<GameObject> splashPanel;
  Ref<GameObject> gdprPanel;
  Ref<GameObject> loadingPanel;
  Ref<Button> consentOkay;
  Ref<Button> consentDecline;  // ours: the panel's decline button
  Ref<Component> splashVideo;  // a component that is a SplashVideoSource
  std::string companyName;
  Ref<Text> headingTextObj;
  Ref<Text> CompanyNameTextObj;
  Ref<Text> consentTextObj;
  std::string headingText = "Privacy Concerns & Data Usage";
  std::string ConsentText =
      "collects and uses data about you to enable core gameplay, fulfil your purchases, tailor your game experince, "
      "improve your games, and provide you with customer service.\n\nTo help support our games, we ask you for "
      "consent for the collection and sharing of data about your ad personalization and measurements by our "
      "partners  ";

  void StartGame();
  Routine Loading();
  void ConsentGiven();
  void ConsentDeclined();
  void VexaGDPRCompliance();
  void ConsentWithDrawn();
  void VexaConsentWithDrawn();
  void LoadingAds();
  void OpenURL(const std::string& url);

  // Withdrawal from anywhere (the menu's settings screen): "Privacy" 0, the
  // answer forgotten, Vexa "false", and build index 0 loaded in `world`.
  static void withdrawConsent(World* world);
  // True for an http:// or https:// address with a host.
  static bool openableAddress(const std::string& url);

  bool loadingStarted() const { return loadingStarted_; }

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void describe(Reflect<GDPRCompliance>& r);

 private:
  // Starts the loading routine once; later calls are logged and ignored.
  bool startLoading(const char* why);
  // The splash video through whichever kind splashVideo is; none: no video.
  bool hasVideo() const;
  void playVideo();
  long videoFrame() const;
  bool videoPlaying() const;
  bool videoEnded() const;     // played out, skipped or failed (a VideoPlayer's end or error event)
  double videoLength() const;  // seconds; 0 unknown
  void loadNextScene();

  bool loadingStarted_ = false;
  static Ref<GDPRCompliance> instance_;
};

}  // namespace fw
