/*
 * Links the settings' completion event to the ad record: awake subscribes, onDestroy unsubscribes,
 * and a report runs HandleRemoteSettings. That method writes key by key straight into the record
 * through small lambdas, one per kind of field, so an exception midway keeps what was already
 * copied. The cool-down alone is range-checked, and the banners come last because they depend on
 * the switches just read.
 */
#include "services/VexaRemote.h"

#include <exception>

#include "ads/AdsDataManager.h"
#include "engine/core/Errors.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Log.h"
#include "sdk/mobileads/BannerView.h"
#include "sdk/remotesettings/RemoteSettings.h"

namespace fw {

void VexaRemote::awake() {
  // The callback holds a handle, not this, so a report that arrives after the component is gone
  // finds nothing and is ignored.
  const HandleId self = handle();
  listener_ = RemoteSettings::instance().addCompletedListener([self](bool fromServer, bool changed, int response) {
    if (auto* remote = dynamic_cast<VexaRemote*>(HandleTable::instance().get(self))) {
      remote->HandleRemoteSettings(fromServer, changed, response);
    }
  });
}

void VexaRemote::onDestroy() {
  // 0 stands for no subscription, so a component destroyed before awake, or a second call, removes
  // nothing.
  if (listener_ != 0) RemoteSettings::instance().removeCompletedListener(listener_);
  listener_ = 0;
}

// The arguments are ignored: the copy runs whatever the report's origin or response code, and
// reads what the settings hold at that moment.
void VexaRemote::HandleRemoteSettings(bool /*wasUpdatedFromServer*/, bool /*settingsChanged*/, int /*serverResponse*/) {
  try {
    AdsDataManager* record = AdsDataManager::Instance();
    // Caught at the end of this method, so a missing record does not throw into the settings'
    // listener loop.
    if (record == nullptr) throw MissingReference("AdsDataManager.Instance is missing");
    AdsDataManager& r = *record;
    const RemoteSettings& s = RemoteSettings::instance();
    auto text = [&](const char* key, std::string& field) { field = s.getString(key, field); };
    // An absent key leaves the field as it is, absent included; a value of
    // the wrong type too (getString answers the current text).
    auto optionalText = [&](const char* key, OptionalText& field) {
      if (!s.hasKey(key)) return;
      const std::string value = s.getString(key, field.value_or(std::string()));
      // A present field may take the value in either case, since a wrong type has returned its own
      // text. An absent field needs the kind check: with "FailAds" = 7 the fallback is an empty
      // string, and storing it would turn absent into present but empty.
      if (field || s.kindOf(key) == RemoteSettings::Value::Kind::Text) field = value;
    };
    auto yes = [&](const char* key, bool& field) { field = s.getBool(key, field); };
    text("adMobAppID", r.admobAppID);
    text("vexaAppID", r.vexaAppID);
    yes("adMobTestMode_RealAdUnits", r.adMobTestMode_RealAdUnits);
    yes("adMobTestMode_TestAdUnits", r.adMobTestMode_TestAdUnits);
    yes("vexaTestMode", r.vexaTestMode);
    yes("gameTestMode", r.gameTestMode);
    yes("SmallBannerAdsOnOff", r.SmallBannerAdsOnOff);
    yes("MediumBannerAdsOnOff", r.MediumBannerAdsOnOff);
    yes("LargeBannerAdsOnOff", r.LargeBannerAdsOnOff);
    yes("AdaptiveBannerAdsOnOff", r.AdaptiveBannerAdsOnOff);
    yes("SplashLoadingAdsOnOff", r.SplashLoadingAdsOnOff);
    yes("LevelLoadingAdsOnOff", r.LevelLoadingAdsOnOff);
    yes("FailAdsOnOff", r.FailAdsOnOff);
    yes("CompleteAdsOnOff", r.CompleteAdsOnOff);
    yes("PauseAdsOnOff", r.PauseAdsOnOff);
    yes("RewardedAdsOnOff", r.RewardedAdsOnOff);
    yes("AutoAnalyticsForProgression", r.AutoAnalyticsForProgression);
    yes("MorethanOneMode", r.MorethanOneMode);
    text("smallBannerID", r.smallBannerID);
    text("mediumBannerID", r.mediumBannerID);
    text("largeBannerID", r.largeBannerID);
    text("adaptiveBannerID", r.adaptiveBannerID);
    // Key and field names differ here: splashInterstitialID sets the record's single
    // InterstitialID, not one for the splash placement alone.
    text("splashInterstitialID", r.InterstitialID);
    text("vexaImageID", r.vexaImageID);
    text("vexaVideoID", r.vexaVideoID);
    text("AdmobRewardedID", r.AdmobRewardedID);
    text("vexaRewardedID", r.vexaRewardedID);
    optionalText("LevelString", r.LevelString);
    optionalText("ModeString", r.ModeString);
    optionalText("SplashLoadingAds", r.SplashLoadingAds);
    optionalText("LevelLoadingAds", r.LevelLoadingAds);
    optionalText("FailAds", r.FailAds);
    optionalText("PauseAds", r.PauseAds);
    optionalText("CompleteAds", r.CompleteAds);
    optionalText("RewardedAds", r.RewardedAds);
    yes("adsAreMemoryBound", r.adsAreMemoryBound);
    // The settings documents use this spelling of the key too; changed here alone, it would no
    // longer be found and the limit would never move.
    r.memeoryLimit = s.getInt("memeoryLimit", r.memeoryLimit);
    const int cooldown = s.getInt(kCooldownKey, r.interstitialCooldownSeconds);
    // Both ends are allowed: 0 and 86400 are stored, -1 and 86401 are logged and the old value
    // stays.
    if (cooldown < 0 || cooldown > 24 * 3600) {
      Log::warn("REMOTE", str("setting \"", kCooldownKey, "\" = ", cooldown, " is not 0..86400 seconds; kept"));
    } else {
      r.interstitialCooldownSeconds = cooldown;
    }
    // A banner size switched off remotely leaves the screen too.
    const std::pair<bool, std::shared_ptr<BannerView>*> banners[] = {{r.SmallBannerAdsOnOff, &r.smallBanner},
                                                                     {r.MediumBannerAdsOnOff, &r.mediumBanner},
                                                                     {r.LargeBannerAdsOnOff, &r.largeBanner},
                                                                     {r.AdaptiveBannerAdsOnOff, &r.adaptiveBanner}};
    for (const auto& [on, banner] : banners) {
      // An empty pointer means that size has no banner yet. This only hides; a switch turned on
      // does not show a banner here.
      if (!on && *banner && (*banner)->visible()) (*banner)->hide();
    }
  } catch (const std::exception& e) {
    Log::error("REMOTE", str("HandleRemoteSettings failed: ", e.what()));
  }
}

void VexaRemote::describe(Reflect<VexaRemote>& /*r*/) {}

}  // namespace fw
