/*
 * Lays out one banner size each time the component is enabled. onEnable first lets
 * GetBannerPositions replace adPosition from the remote settings, then reads the switches and
 * banner views from the ad record, moves and shows the target and hides the rest. The number of
 * targetBanner indexes several parallel tables, so the order small, medium, large, adaptive must
 * stay the same in each of them.
 */
#include "ads/BannerTransformer.h"

#include <exception>
#include <memory>

#include "ads/AdsDataManager.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "sdk/mobileads/BannerView.h"
#include "sdk/remotesettings/RemoteSettings.h"

namespace fw {

// Matches the whole text, case included, and leaves position untouched when nothing matches, so a
// caller may pass a field that already holds its default.
bool BannerTransformer::positionFromText(const std::string& text, BannerPosition& position) {
  static const std::pair<const char*, BannerPosition> kTexts[] = {{"topLeft", BannerPosition::topLeft},
                                                                  {"topRight", BannerPosition::topRight},
                                                                  {"topCenter", BannerPosition::top},
                                                                  {"bottomLeft", BannerPosition::bottomLeft},
                                                                  {"bottomRight", BannerPosition::bottomRight},
                                                                  {"bottomCenter", BannerPosition::bottom},
                                                                  {"center", BannerPosition::center}};
  for (const auto& [t, p] : kTexts) {
    if (text == t) {
      position = p;
      return true;
    }
  }
  return false;
}

void BannerTransformer::GetBannerPositions() {
  static constexpr const char* kPrefixes[] = {"smallBannerPos", "mediumBannerPos", "largeBannerPos",
                                              "adaptiveBannerPos"};
  const int t = static_cast<int>(targetBanner);
  // Checked before t indexes a table. onEnable calls this method first and relies on the check for
  // its own tables.
  if (t < 0 || t > 3) throw ConfigurationError(str("targetBanner ", t, " is not 0..3"));
  // With targetBanner 1 on an object named Pause the key is mediumBannerPosPause, so renaming the
  // object changes which setting it reads.
  const std::string key = std::string(kPrefixes[t]) + gameObject()->name();
  const std::string text = RemoteSettings::instance().getString(key, "");
  std::string* fields[] = {&smallBannerPos, &mediumBannerPos, &largeBannerPos, &adaptiveBannerPos};
  *fields[t] = text;
  // An unknown text is ignored and adPosition keeps its value, which may come from an earlier
  // enable.
  if (!text.empty()) positionFromText(text, adPosition);
}

void BannerTransformer::onEnable() {
  try {
    GetBannerPositions();
    AdsDataManager* r = AdsDataManager::Instance();
    if (r == nullptr) throw MissingReference("AdsDataManager.Instance is missing");
    const bool switches[] = {r->SmallBannerAdsOnOff, r->MediumBannerAdsOnOff, r->LargeBannerAdsOnOff,
                             r->AdaptiveBannerAdsOnOff};
    std::shared_ptr<BannerView> banners[] = {r->smallBanner, r->mediumBanner, r->largeBanner, r->adaptiveBanner};
    const int t = static_cast<int>(targetBanner);
    if (!switches[t]) return;
    const int pos = static_cast<int>(adPosition);
    // The cast below passes the number on unchanged, so BannerPosition and AdPosition must number
    // the positions alike.
    if (pos < 0 || pos > 6) throw ConfigurationError(str("adPosition ", pos, " is not 0..6"));
    if (banners[t]) {
      // Moved before it is shown, so it does not appear at its former position first.
      banners[t]->setPosition(static_cast<AdPosition>(pos));
      banners[t]->show();
    }
    for (int i = 0; i < 4; ++i) {
      if (i != t && banners[i]) banners[i]->hide();
    }
  } catch (const std::exception& e) {
    // The range errors above end here too: a bad setting is logged with the object's path and does
    // not leave onEnable.
    Log::error("ADS", str(describePath(), ": banner layout failed: ", e.what()));
  }
}

void BannerTransformer::describe(Reflect<BannerTransformer>& r) {
  r.field("targetBanner", &BannerTransformer::targetBanner);
  r.field("adPosition", &BannerTransformer::adPosition);
  r.field("smallBannerPos", &BannerTransformer::smallBannerPos);
  r.field("mediumBannerPos", &BannerTransformer::mediumBannerPos);
  r.field("largeBannerPos", &BannerTransformer::largeBannerPos);
  r.field("adaptiveBannerPos", &BannerTransformer::adaptiveBannerPos);
  r.method("GetBannerPositions", &BannerTransformer::GetBannerPositions);
}

}  // namespace fw
