#pragma once
// The running game: the loaded scene's objects, the persistent objects, the
// clock, the routine and call schedulers, and the platform systems.
//
// One frame, in this order:
//   1. platform events; input state for this frame (systems' beginFrame)
//   2. deltaTime = min(real frame time, 1/3 s) × timeScale
//   3. fixed steps while game time has passed the next step: fixedUpdate on
//      every started component, then systems' fixedStep (physics, contacts)
//   4. start for components new this frame, then update
//   5. scheduled calls that are due, tasks other threads posted to the
//      MainThreadQueue, then routines that are due
//   6. systems' animate
//   7. lateUpdate
//   8. systems' render, onGUI, systems' present
//   9. end of frame: pending destroys, systems' endFrame (the scene manager,
//      first of the systems, activates a finished load)
//
// Every hook, routine step, scheduled call and binding is called inside a
// catch: an exception is logged once (object path, component, hook) and the
// frame goes on with the next call.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameTimers.h"
#include "engine/core/GameObject.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/WorldSystem.h"

namespace fw {

class GameObject;
class Component;
class SceneManager;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The World the static readers (Time, GameObject::find, ...) act on: the
  // most recently created one that is still alive.
  static World* current();

  // Runs one frame of `realDeltaTime` real seconds.
  void frame(double realDeltaTime);
  // Runs frames of `dt` real seconds until `seconds` of game time have passed,
  // or `maxFrames` frames ran (a frozen clock would never get there).
  void runFor(double seconds, double dt, std::uint64_t maxFrames = 200'000);

  TimeState& timeState() { return time_; }
  const TimeState& timeState() const { return time_; }
  // Where the last frame's time went (reset when a frame begins).
  FrameTimers& frameTimers() { return timers_; }
  const FrameTimers& frameTimers() const { return timers_; }

  // Systems (the scene manager, input, physics, renderer, audio, ...).
  WorldSystem* addSystem(std::unique_ptr<WorldSystem> system);
  template <typename T>
  T* system() const {
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }

  SceneManager& scenes() { return *scenes_; }

  // Objects. A new object is a root of the loaded scene.
  GameObject* createObject(const std::string& name = "GameObject");
  // Takes ownership of a detached tree, makes it a root and activates it.
  GameObject* adopt(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);
  // Deep copy of `original` (a template or a live object) named "<name>(Clone)",
  // with references inside the copy pointing into the copy.
  GameObject* instantiate(const GameObject* original, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr);
  // Removes at the end of the frame, or after `delay` game seconds.
  void destroy(GameObject* object, float delay = 0.0f);
  void destroy(Component* component, float delay = 0.0f);
  // Moves a root object (or the root above it) to the set kept across scene loads.
  void dontDestroyOnLoad(GameObject* object);
  bool isPersistentRoot(const GameObject* object) const;

  const std::vector<GameObject*>& sceneRoots() const { return roots_; }
  const std::vector<GameObject*>& persistentRoots() const { return persistent_; }
  GameObject* findObject(std::string_view nameOrPath) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // Visits every object (scene and persistent) depth first; inactive ones when asked.
  void forEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive = false) const;
  // The first object, depth first in the order of forEachObject, that
  // `match` (which must not change the hierarchy) accepts; null when none.
  GameObject* findFirstObject(const std::function<bool(GameObject&)>& match, bool includeInactive = false) const;
  template <typename T>
  T* findObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    findFirstObject([&](GameObject& o) { return (found = o.template getComponent<T>()) != nullptr; }, includeInactive);
    return found;
  }
  template <typename T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    forEachObject(
        [&](GameObject& o) {
          for (T* t : o.template getComponents<T>()) out.push_back(t);
        },
        includeInactive);
    return out;
  }

  // Replaces the scene's roots with `roots` (destroying the old ones, hooks
  // run) and activates the new ones. Used by the scene manager at step 9.
  void replaceScene(std::vector<std::unique_ptr<GameObject>> roots);

  RoutineScheduler& routines() { return routines_; }
  InvokeScheduler& invokes() { return invokes_; }

  // Logs a fault in game code once per component, place and message.
  void reportFault(const Component* component, const char* where, const std::string& what);
  std::size_t faultCount() const { return faultsReported_; }

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  std::size_t runningComponentCount() const;

 private:
  friend class GameObject;
  friend class Component;

  void addRoot(GameObject* root);
  void removeRoot(GameObject* root);
  static void setWorldRecursive(GameObject* object, World* world);
  void activateTree(GameObject* object);
  void deactivateTree(GameObject* object);
  void activateComponent(Component* c);
  void enableComponent(Component* c);
  void disableComponent(Component* c);
  void destroyNow(GameObject* object);
  void destroyNow(Component* component);
  void runStarts();
  void runFixedSteps();
  void processDestroys();
  void compactRunning();
  template <typename F>
  void guarded(Component* c, const char* where, F&& f);

  TimeState time_;
  FrameTimers timers_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  SceneManager* scenes_ = nullptr;  // the first of systems_
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> persistent_;
  std::vector<Component*> running_;
  std::size_t runningHoles_ = 0;
  std::vector<HandleId> pendingStart_;
  struct PendingDestroy {
    HandleId target;
    bool isComponent;
    double at;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  RoutineScheduler routines_;
  InvokeScheduler invokes_;
  std::unordered_set<std::string> faultsSeen_;
  std::size_t faultsReported_ = 0;
  bool quitRequested_ = false;
  World* previous_ = nullptr;
};

// Shorthands on the current World.
GameObject* instantiate(const GameObject* original, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);
void destroy(GameObject* object, float delay = 0.0f);
void destroy(Component* component, float delay = 0.0f);
void dontDestroyOnLoad(GameObject* object);

}  // namespace fw
