#pragma once
// The first scene's title card: after `holdSeconds` of real time it shows
// `loadingPanel`, whose loader (LoadMenu) brings in the menu, the next scene
// of the build list. Real time, so a time scale left at 0 cannot hold the
// game on its title.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class SplashScreen : public Component {
 public:
  float holdSeconds = 1.2f;  // real seconds
  Ref<GameObject> loadingPanel;

  void start() override;
  Routine showTitle();

  static void describe(Reflect<SplashScreen>& r);
};

}  // namespace fw
