#pragma once
// Base of every behaviour. The World calls the hooks below in the frame order
// it documents; a hook that throws is logged once and the frame goes on.
// Hooks a class does not override cost nothing after their first frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fw {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct PointerEvent;
struct ComponentType;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  const std::string& name() const;
  World* world() const;
  // The registered class name ("GameManager"), or the C++ name when unregistered.
  std::string typeName() const;
  const ComponentType* type() const { return type_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return running_; }
  // The object's path from its root plus the class: "Canvas/Fail/Retry (Button)".
  std::string describePath() const;

  template <typename T>
  T* getComponent() const;
  bool compareTag(std::string_view tag) const;

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() { missingHooks_ |= kHookUpdate; }
  virtual void fixedUpdate() { missingHooks_ |= kHookFixedUpdate; }
  virtual void lateUpdate() { missingHooks_ |= kHookLateUpdate; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider* /*other*/) {}
  virtual void onTriggerExit(Collider* /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onCollisionExit(const Collision& /*collision*/) {}
  virtual void onAnimatorIK(int /*layer*/) {}
  virtual void onWillRenderObject() {}
  virtual void onGUI() { missingHooks_ |= kHookGui; }
  virtual void onDrag(const PointerEvent& /*event*/) {}
  virtual void onPointerDown(const PointerEvent& /*event*/) {}
  virtual void onPointerUp(const PointerEvent& /*event*/) {}

  // Timed routines owned by this component: they run from the frame loop and
  // end when the component is disabled or destroyed. The routine runs at once
  // up to its first wait.
  RoutineId startRoutine(Routine routine);
  // Starts the bindable operation `name` that returns a Routine.
  RoutineId startRoutine(const std::string& name);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Scheduled calls of bindable operations by name, in game time.
  void invoke(const std::string& name, float delaySeconds);
  void invokeRepeating(const std::string& name, float firstSeconds, float periodSeconds);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();
  bool isInvoking(const std::string& name) const;

  static constexpr std::uint8_t kHookUpdate = 1;
  static constexpr std::uint8_t kHookFixedUpdate = 2;
  static constexpr std::uint8_t kHookLateUpdate = 4;
  static constexpr std::uint8_t kHookGui = 8;
  bool hasHook(std::uint8_t hook) const { return (missingHooks_ & hook) == 0; }

 private:
  friend class GameObject;
  friend class World;
  friend class TypeRegistry;

  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;  // awake done, enabled, object active in a live scene
  bool started_ = false;
  bool destroyed_ = false;
  std::uint8_t missingHooks_ = 0;
  std::int32_t runIndex_ = -1;  // position in the World's running list
};

}  // namespace fw

#include "engine/core/GameObject.h"

namespace fw {
template <typename T>
T* Component::getComponent() const {
  return owner_ ? owner_->getComponent<T>() : nullptr;
}
}  // namespace fw
