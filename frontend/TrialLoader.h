#pragma once
// On the trial level screen's loading panel: loads the scene named
// `sceneName` ("TimeTrial") in the background, with its progress on the bar
// (the loading itself is SceneLoader's). A name the build list does not hold
// is a configuration fault: logged, nothing loads.
#include <string>

#include "engine/reflect/Reflect.h"
#include "frontend/SceneLoader.h"

namespace fw {

class TrialLoader : public SceneLoader {
 public:
  std::string sceneName = "TimeTrial";

  static void describe(Reflect<TrialLoader>& r);

 protected:
  int targetBuildIndex(int activeBuildIndex) const override;
};

}  // namespace fw
