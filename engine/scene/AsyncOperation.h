#pragma once
// A scene load in the background. Progress runs 0..0.9 while the worker
// builds; with activation held it waits at 0.9; once allowed, the scene
// replaces the old one at the end of a frame and progress becomes 1.
#include <atomic>
#include <string>

namespace fw {

class AsyncOperation {
 public:
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }
  bool failed() const { return failed_.load(); }
  bool allowSceneActivation() const { return allow_.load(); }
  void setAllowSceneActivation(bool allow) { allow_.store(allow); }
  const std::string& sceneName() const { return scene_; }

 private:
  friend class SceneManager;
  std::string scene_;
  int buildIndex_ = -1;
  std::atomic<float> progress_{0.0f};
  std::atomic<bool> built_{false};
  std::atomic<bool> done_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> allow_{true};
};

}  // namespace fw
