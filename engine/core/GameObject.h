#pragma once
// A named scene object: tag, layer, active flag, a Transform and components.
// A parent owns its children; the World (or a template library, or a loader
// still building a scene) owns root objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace fw {

class Component;
class World;
struct ComponentType;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  // Deletes children and components without running hooks; live objects are
  // destroyed through World so that onDisable/onDestroy run.
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  GameObject* parentObject() const { return transform_.parent() ? transform_.parent()->gameObject() : nullptr; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // The World this object lives in; null for templates and objects still being built.
  World* world() const { return world_; }
  // True for objects kept across scene loads.
  bool isPersistent() const;
  bool isDestroyPending() const { return destroyPending_; }

  template <typename T>
  T* addComponent() {
    return static_cast<T*>(addComponent(std::make_unique<T>(), typeid(T)));
  }
  Component* addComponent(std::unique_ptr<Component> component, const std::type_info& type);
  // Adds a registered component class by name; null when the name is unknown.
  Component* addComponent(std::string_view typeName);

  template <typename T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Searches this object and its children, depth first; inactive objects only when asked.
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (T* t = child->gameObject()->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parentObject()) {
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  // By registered class name ("GameManager").
  Component* getComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // "Root/Child/Object".
  std::string path() const;

  // Active objects of the current World, in the scene and the persistent set.
  // `name` may be a path ("Canvas/Fail").
  static GameObject* find(std::string_view name);
  static GameObject* findWithTag(std::string_view tag);
  static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

 private:
  friend class World;
  friend class Transform;
  friend class ObjectCloner;

  template <typename T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_.children()) child->gameObject()->collectInChildren<T>(out, includeInactive);
  }
  void reparent(Transform* parent, bool worldPositionStays);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  World* world_ = nullptr;
};

}  // namespace fw
