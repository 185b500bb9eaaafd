#pragma once
// On a loading panel: when enabled, loads the active scene again (same build
// index) in the background and shows its progress on `loadingBar`. The
// ride's retry screen carries one, so showing it restarts the ride in a
// fresh scene. The loading itself is SceneLoader's.
#include "engine/reflect/Reflect.h"
#include "frontend/SceneLoader.h"

namespace fw {

class LoadingGame : public SceneLoader {
 public:
  static void describe(Reflect<LoadingGame>& r);

 protected:
  int targetBuildIndex(int activeBuildIndex) const override;
};

}  // namespace fw
