#pragma once
// On a loading panel: when enabled, loads the scene that follows the active
// one in the build list (from the menu, build index 1, the ride, build index
// 2) in the background and shows its progress on `loadingBar`. The loading
// itself is SceneLoader's.
#include "engine/reflect/Reflect.h"
#include "frontend/SceneLoader.h"

namespace fw {

class LoadMenu : public SceneLoader {
 public:
  static void describe(Reflect<LoadMenu>& r);

 protected:
  int targetBuildIndex(int activeBuildIndex) const override;
};

}  // namespace fw
