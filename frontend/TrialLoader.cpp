/*
 * Gives the loader base the build index of the named scene, looked up on each call, whichever
 * scene is active.
 */
#include "frontend/TrialLoader.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace fw {

int TrialLoader::targetBuildIndex(int /*activeBuildIndex*/) const { return world()->scenes().buildIndexOf(sceneName); }

void TrialLoader::describe(Reflect<TrialLoader>& r) {
  describeLoader(r);
  r.field("sceneName", &TrialLoader::sceneName);
}

}  // namespace fw
