#pragma once
// Put on a panel or screen: each time it is shown, shows the targetBanner
// size at adPosition (or at the position the remote settings give under
// "<size>BannerPos" + this object's name) and hides the three other sizes.
// With the target size switched off it leaves every banner as it is; a
// banner that was never requested is skipped. Hiding the panel does not
// hide its banner.
#include <string>

#include "ads/BannerPosition.h"
#include "ads/TargetBanner.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class BannerTransformer : public Component {
 public:
  TargetBanner targetBanner = TargetBanner::smallBanner;
  BannerPosition adPosition = BannerPosition::bottom;
  std::string smallBannerPos;
  std::string mediumBannerPos;
  std::string largeBannerPos;
  std::string adaptiveBannerPos;

  void GetBannerPositions();
  // Texts the remote settings use for the positions; false when `text` is none of them.
  static bool positionFromText(const std::string& text, BannerPosition& position);

  void onEnable() override;

  static void describe(Reflect<BannerTransformer>& r);
};

}  // namespace fw
