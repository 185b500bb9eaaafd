/*
 * Loads scenes in two phases: a request builds detached objects, and a later end of frame hands
 * them to the world. Synchronous requests build on the calling thread and fill one pending slot;
 * asynchronous ones build on a worker thread that queues its result. Each end-of-frame step swaps
 * in at most one result, the synchronous one first. The mutex covers only the queue and the last
 * error, so the build list, worker list and active scene belong to the thread that makes requests
 * and ends frames.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"

namespace fw {

SceneManager::SceneManager(World& world) : world_(world) {}

// Workers capture this and use its templates, mutex and queue, so they must end before those
// members go. Destruction therefore waits for a build still in progress.
SceneManager::~SceneManager() {
  for (Worker& w : workers_) {
    if (w.thread.joinable()) w.thread.join();
  }
}

void SceneManager::setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }

int SceneManager::buildIndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void SceneManager::setError(const std::string& error) {
  Log::error("SCENE", error);
  std::lock_guard<std::mutex> lock(mutex_);
  lastError_ = error;
}

std::string SceneManager::lastError() const {
  std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(mutex_));
  return lastError_;
}

// A non-empty name wins over the index. A listed name passes without a look at the disk, so its
// missing file only shows up in the build; an unlisted one needs an existing file and keeps build
// index -1. With three scenes listed, index 3 fails with "outside 0..2".
bool SceneManager::resolve(const std::string& name, int index, SceneInfo& out) {
  if (!name.empty()) {
    out.name = name;
    out.buildIndex = buildIndexOf(name);
    if (out.buildIndex < 0 && !Content::exists(Content::path("scenes/" + name + ".json"))) {
      setError(str("no scene named \"", name, "\" in the build list"));
      return false;
    }
    return true;
  }
  if (index < 0 || index >= sceneCountInBuildSettings()) {
    setError(str("scene build index ", index, " outside 0..", sceneCountInBuildSettings() - 1));
    return false;
  }
  out.name = buildList_[static_cast<std::size_t>(index)];
  out.buildIndex = index;
  return true;
}

bool SceneManager::loadScene(int buildIndex) {
  SceneInfo info;
  if (!resolve("", buildIndex, info)) return false;
  return loadScene(info.name);
}

bool SceneManager::loadScene(const std::string& name) {
  SceneInfo info;
  if (!resolve(name, -1, info)) return false;
  try {
    SceneBuilder builder(templates_);
    auto roots = builder.buildFile(Content::path("scenes/" + info.name + ".json"));
    // A second load before the end of the frame replaces this slot and destroys the first one's
    // objects. A refused load never gets here, so an earlier pending one stays.
    pendingSync_ = std::make_unique<Pending>(Pending{info, std::move(roots), nullptr});
    ++loadsStarted_;
    Log::info("SCENE", str("loaded \"", info.name, "\""));
    return true;
  } catch (const SceneError& e) {
    setError(str("scene \"", info.name, "\" refused: ", e.what()));
    return false;
  }
}

bool SceneManager::loadSceneFromText(const std::string& text, const std::string& name) {
  try {
    SceneBuilder builder(templates_);
    auto roots = builder.buildText(text, name);
    SceneInfo info{name, buildIndexOf(name)};
    pendingSync_ = std::make_unique<Pending>(Pending{info, std::move(roots), nullptr});
    return true;
  } catch (const SceneError& e) {
    setError(str("scene \"", name, "\" refused: ", e.what()));
    return false;
  }
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
  SceneInfo info;
  if (!resolve("", buildIndex, info)) return nullptr;
  return loadSceneAsync(info.name);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
  SceneInfo info;
  if (!resolve(name, -1, info)) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  ++loadsStarted_;
  op->scene_ = info.name;
  op->buildIndex_ = info.buildIndex;
  std::filesystem::path file = Content::path("scenes/" + info.name + ".json");
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([this, op, info, file, finished] {
    try {
      SceneBuilder builder(templates_);
      // With 100 of 200 objects built this reports 0.445; a zero total is skipped to avoid
      // dividing by it.
      auto roots = builder.buildFile(file, [&](std::size_t built, std::size_t total) {
        // 0.9 itself means "built and waiting for activation", so building stays below it.
        if (total > 0) op->progress_.store(0.89f * static_cast<float>(built) / static_cast<float>(total));
      });
      auto pending = std::make_unique<Pending>(Pending{info, std::move(roots), op});
      {
        std::lock_guard<std::mutex> lock(mutex_);
        asyncPending_.push_back(std::move(pending));
      }
      op->progress_.store(0.9f);
      op->built_.store(true);
    } catch (const SceneError& e) {
      setError(str("scene \"", info.name, "\" refused: ", e.what()));
      op->failed_.store(true);
      op->done_.store(true);
    } catch (const std::exception& e) {
      // An exception leaving a thread function would terminate the process. Failed is stored
      // before done, so whoever sees done can already read the outcome.
      setError(str("scene \"", info.name, "\" refused: ", e.what()));
      op->failed_.store(true);
      op->done_.store(true);
    }
    finished->store(true);
  });
  workers_.push_back(Worker{std::move(thread), finished});
  return op;
}

void SceneManager::endFrame(World& /*world*/) { endOfFrame(); }

void SceneManager::endOfFrame() {
  std::unique_ptr<Pending> next;
  if (pendingSync_) {
    next = std::move(pendingSync_);
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = asyncPending_.begin(); it != asyncPending_.end(); ++it) {
      // An operation still held back is passed over, so one queued later can activate before it.
      if ((*it)->op->allowSceneActivation()) {
        next = std::move(*it);
        asyncPending_.erase(it);
        break;
      }
    }
  }
  if (!next) {
    joinFinishedWorkers();
    return;
  }
  // Set before the swap, so code run by replaceScene already sees the new scene as active.
  active_ = next->info;
  world_.replaceScene(std::move(next->roots));
  if (next->op) {
    next->op->progress_.store(1.0f);
    next->op->done_.store(true);
  }
  joinFinishedWorkers();
}

void SceneManager::joinFinishedWorkers() {
  // Workers end right after they hand over their result; join those to keep the list short.
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->finished->load()) {
      // The flag is the worker's last statement, so this join barely waits.
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fw
