/*
 * Picks the build index after the active one; SceneLoader checks its range.
 */
#include "frontend/LoadMenu.h"

namespace fw {

int LoadMenu::targetBuildIndex(int activeBuildIndex) const { return activeBuildIndex + 1; }

void LoadMenu::describe(Reflect<LoadMenu>& r) { describeLoader(r); }

}  // namespace fw
