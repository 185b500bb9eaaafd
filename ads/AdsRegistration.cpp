/*
 * Adds the nine advertising component types to the shared TypeRegistry, each under a text name.
 */
#include "ads/AdsRegistration.h"

#include "ads/AdsController.h"
#include "ads/AdsDataManager.h"
#include "ads/AdsStarter.h"
#include "ads/BannerHider.h"
#include "ads/BannerTransformer.h"
#include "ads/PanelAdsController.h"
#include "ads/RewardedVideoButton.h"
#include "ads/RewardedVideoController.h"
#include "ads/RewardedVideoManager.h"
#include "engine/core/TypeRegistry.h"

namespace fw {

void registerAdsComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  // The text names are given separately from the types, so renaming a class here leaves its
  // registered name unchanged until the string is edited too.
  r.add<AdsDataManager>("AdsDataManager");
  r.add<AdsStarter>("AdsStarter");
  r.add<AdsController>("AdsController");
  r.add<PanelAdsController>("PanelAdsController");
  r.add<BannerTransformer>("BannerTransformer");
  r.add<BannerHider>("BannerHider");
  r.add<RewardedVideoController>("RewardedVideoController");
  r.add<RewardedVideoManager>("RewardedVideoManager");
  r.add<RewardedVideoButton>("RewardedVideoButton");
}

}  // namespace fw
