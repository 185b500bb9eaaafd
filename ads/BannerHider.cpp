#include "ads/BannerHider.h"

#include <memory>

#include "ads/AdsDataManager.h"
#include "sdk/mobileads/BannerView.h"

namespace fw {

void BannerHider::onEnable() {
  // No record (a ride started without the first scene): no banners to hide.
  AdsDataManager* record = AdsDataManager::Instance();
  if (record == nullptr) return;
  for (const std::shared_ptr<BannerView>& banner :
       {record->smallBanner, record->mediumBanner, record->largeBanner, record->adaptiveBanner}) {
    if (banner) banner->hide();
  }
}

void BannerHider::describe(Reflect<BannerHider>&) {}

}  // namespace fw
