#pragma once
// Common part of the loading-panel loaders (LoadMenu, LoadingGame): enabling
// the object that carries one starts its LoadScene routine, which one frame
// later loads a scene of the build list in the background and shows the
// load's progress (0..1) on `loadingBar`.
//
// The background load stops at progress 0.9 while its activation is held;
// the routine holds it until the bar has shown 0.9, then allows it, and the
// new scene replaces this one at the end of that frame. The bar therefore
// climbs to 0.9 before the next scene shows.
//
// One load per loader: the operation is kept, so a panel hidden and shown
// again while its load is still running follows that same load (the bar
// picks up where the load is) instead of starting a second one. While the
// panel is hidden the load goes on building but its scene is not shown.
// A load that failed (the scene did not build) is over: the next enabling
// tries again.
//
// A target build index with no scene, or an active scene that is not in the
// build list, is a configuration fault: logged (tag CONFIG), nothing loads
// and the current scene keeps running.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/ui/Image.h"

namespace fw {

class SceneLoader : public Component {
 public:
  // Progress at which a held background load has finished building.
  static constexpr float kReadyProgress = 0.9f;

  Ref<Image> loadingBar;  // the progress bar, fill 0..1; may be empty (the load still runs)

  void onEnable() override;

  // The timed routine started on enabling: wait a frame, start (or follow)
  // the load, track it each frame until it is done.
  Routine LoadScene();

  // The load being followed, null before the first enabling or after a
  // configuration fault.
  const std::shared_ptr<AsyncOperation>& operation() const { return operation_; }

 protected:
  // The build index to load, given the active scene's build index (>= 0).
  virtual int targetBuildIndex(int activeBuildIndex) const = 0;

  // Lists the fields and operations every loader shares; called from the
  // loaders' describe.
  template <typename T>
  static void describeLoader(Reflect<T>& r) {
    r.field("loadingBar", &SceneLoader::loadingBar);
    r.method("LoadScene", &SceneLoader::LoadScene);
  }

 private:
  // Starts the background load with activation held; null (logged) when
  // there is nothing valid to load.
  std::shared_ptr<AsyncOperation> startLoad();

  std::shared_ptr<AsyncOperation> operation_;
};

}  // namespace fw
