#pragma once
// The interstitial placements: splash loading, level loading, fail,
// complete, pause and exit. Each placement reads its switch and priority
// string from the ad record at the moment of the call and shows at most one
// interstitial.
//
// The walk: the priority string is taken a character at a time; "A" tries
// the first network's loaded interstitial, then the Vexa video, then the
// Vexa image placement; "U" tries the Vexa video, then the image, then does
// as "A"; every other character is skipped. The first ad that is ready is
// shown and the walk ends.
//
// Before the switch is read, the low-memory rule: with adsAreMemoryBound, or
// on API level 25, 27 or 28, a device with memeoryLimit MB or less shows no
// interstitial. A memory size the probe could not tell (0) is not "small":
// logged once, and the rule lets ads through.
//
// Cool-down (our own): after an interstitial opens, no other shows for
// interstitialCooldownSeconds real seconds (0: none).
//
// Single instance: the first controller survives scene loads; later copies
// destroy their own object.
#include <string>

#include "ads/OptionalText.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class AdsController : public Component {
 public:
  static AdsController* Instance();

  void ShowSplashLoadingAds();
  void ShowLevelLoadingAds();
  void ShowFailAds();
  void ShowCompleteAds();
  void ShowPauseAds();
  void ShowExitAds();
  // Shows at most one interstitial; throws when `priority` is absent.
  void ShowInterstital(const OptionalText& priority, bool OnOffStatus);

  // Real seconds (this run) when the last interstitial opened; negative: none yet.
  double lastShownAt() const { return lastShownAt_; }

  void awake() override;
  void onDestroy() override;

  static void describe(Reflect<AdsController>& r);

 private:
  // The placement of `name` with its priority and switch, in its own guard.
  void placement(const char* name, const OptionalText& priority, bool onOff);
  bool showFirstNetwork();
  bool showVexa();
  void shown(const char* what);

  static Ref<AdsController> instance_;
  double lastShownAt_ = -1.0;
  bool unknownMemoryLogged_ = false;
};

}  // namespace fw
