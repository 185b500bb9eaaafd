/*
 * Targets the active build index itself, so the same scene loads again.
 */
#include "frontend/LoadingGame.h"

namespace fw {

int LoadingGame::targetBuildIndex(int activeBuildIndex) const { return activeBuildIndex; }

void LoadingGame::describe(Reflect<LoadingGame>& r) { describeLoader(r); }

}  // namespace fw
