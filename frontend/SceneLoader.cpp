/*
 * Runs a background scene load as a routine started on each enabling. startLoad asks the subclass
 * for a build index, checks it and starts the operation with activation held back; LoadScene then
 * polls it once per frame, fills the bar and releases activation when the load is ready.
 */
#include "frontend/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace fw {

void SceneLoader::onEnable() { startRoutine(LoadScene()); }

std::shared_ptr<AsyncOperation> SceneLoader::startLoad() {
  SceneManager& scenes = world()->scenes();
  const SceneInfo& active = scenes.activeScene();
  if (active.buildIndex < 0) {
    Log::error("CONFIG", str(describePath(), ": the active scene \"", active.name,
                             "\" is not in the build list; nothing loads, the scene keeps running"));
    return nullptr;
  }
  const int target = targetBuildIndex(active.buildIndex);
  // With 3 scenes the valid targets are 0 to 2, so "next" from index 2 ends here.
  if (target < 0 || target >= scenes.sceneCountInBuildSettings()) {
    Log::error("CONFIG", str(describePath(), ": no scene at build index ", target, " (the build list holds ",
                             scenes.sceneCountInBuildSettings(), "); nothing loads, the scene keeps running"));
    return nullptr;
  }
  std::shared_ptr<AsyncOperation> op = scenes.loadSceneAsync(target);
  if (!op) return nullptr;  // refused and logged by the scene manager
  // Holds the scene switch until LoadScene sees kReadyProgress.
  op->setAllowSceneActivation(false);
  return op;
}

Routine SceneLoader::LoadScene() {
  co_await nextFrame();
  // An operation left from an earlier enabling is picked up again; only a missing or failed one
  // starts a new load.
  if (!operation_ || operation_->failed()) {
    operation_ = startLoad();
    if (!operation_) co_return;
    Log::info("LOADING", str("Pro :", operation_->progress()));
  }
  // Keep our own handle: the member may be replaced only by a later enabling,
  // which first ends this routine (disabling stops it).
  const std::shared_ptr<AsyncOperation> op = operation_;
  if (!loadingBar) {
    Log::warn("CONFIG", str(describePath(), ": no loadingBar; loading \"", op->sceneName(), "\" without a bar"));
  }
  while (!op->isDone()) {
    const float progress = op->progress();
    // Looked up every frame, since the bar may disappear while loading.
    if (Image* bar = loadingBar.get()) bar->setFillAmount(progress);
    if (progress >= kReadyProgress) op->setAllowSceneActivation(true);
    co_await nextFrame();
  }
  if (op->failed()) {
    Log::warn("LOADING", str(describePath(), ": loading \"", op->sceneName(), "\" failed; the scene keeps running"));
  }
}

}  // namespace fw
