#pragma once
// Hides every banner while its panel is shown.
//
// A banner shown by a panel's BannerTransformer stays up after the panel
// goes (banners are shared by all panels; the last one shown wins). The ride
// itself should be free of them: this component, on the ride's play panel and
// opening card, hides all four banner sizes each time the panel is shown, so
// a banner from the menu or from the pause panel never covers the course.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class BannerHider : public Component {
 public:
  void onEnable() override;

  static void describe(Reflect<BannerHider>& r);
};

}  // namespace fw
