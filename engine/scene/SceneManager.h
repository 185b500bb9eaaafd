#pragma once
// The build list and scene loading. Scenes are content/scenes/<name>.json.
// A load builds the new scene's objects first (at once, or on a worker thread
// for loadSceneAsync) and swaps them in at the end of a frame; a scene that
// fails to build is refused with a log line and the running scene stays.
// The World makes its scene manager first of its systems, so at the end of a
// frame a finished load is swapped in before the other systems' endFrame.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/TemplateLibrary.h"

namespace fw {

class World;
class GameObject;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

class SceneManager : public WorldSystem {
 public:
  explicit SceneManager(World& world);
  ~SceneManager() override;

  const char* systemName() const override { return "scenes"; }

  void setBuildList(std::vector<std::string> names);
  const std::vector<std::string>& buildList() const { return buildList_; }
  int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
  int buildIndexOf(const std::string& name) const;

  // Builds now, replaces at the end of this frame. False (logged) when the
  // scene is unknown or does not build.
  bool loadScene(int buildIndex);
  bool loadScene(const std::string& name);
  // Builds from a file or inline JSON (tests and tools).
  bool loadSceneFromText(const std::string& text, const std::string& name);
  // Starts a background build; the returned operation reports progress.
  // Null (logged) for an unknown scene.
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);

  const SceneInfo& activeScene() const { return active_; }
  // Loads started on the main thread so far: a scene built at once, or a
  // background load begun (whether or not it later builds). A scene that
  // notes the count when it starts knows it is being left once it grows.
  std::uint64_t loadsStarted() const { return loadsStarted_; }
  TemplateLibrary& templates() { return templates_; }
  std::string lastError() const;

  // Frame step 9: swaps in a finished load.
  void endOfFrame();
  void endFrame(World& world) override;

 private:
  struct Pending {
    SceneInfo info;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::shared_ptr<AsyncOperation> op;
  };
  bool resolve(const std::string& nameOrEmpty, int index, SceneInfo& out);
  void setError(const std::string& error);
  void joinFinishedWorkers();

  World& world_;
  TemplateLibrary templates_;
  std::vector<std::string> buildList_;
  SceneInfo active_;
  std::unique_ptr<Pending> pendingSync_;
  std::mutex mutex_;  // guards asyncPending_ and lastError_
  std::vector<std::unique_ptr<Pending>> asyncPending_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::vector<Worker> workers_;
  std::string lastError_;
  std::uint64_t loadsStarted_ = 0;
};

}  // namespace fw
