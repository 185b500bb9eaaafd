/*
 * Keeps a scene object's tree, components and active state in step with the World it lives in. An
 * object runs only while it and all its ancestors are active, so activation and reparenting
 * compare that combined state before and after the change and tell the World only when it flips.
 * Objects without a World, such as templates, change their data and trigger no activation.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace fw {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Children first, so every handle below goes before ours.
  std::vector<Transform*> children = transform_.children_;
  // Walks a copy of the list. Clearing parent_ first leaves each child's destructor no link back
  // to this object, whose child list is still in use.
  for (Transform* child : children) {
    child->parent_ = nullptr;
    delete child->gameObject();
  }
  transform_.children_.clear();
  transform_.detachFromParent();
  components_.clear();
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::error("CONFIG", str(path(), ": layer ", layer, " outside 0..31, keeping ", layer_));
    return;
  }
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parentObject()) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // With an inactive parent, switching a child from off to on gives false before and false after,
  // so the World is not told.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (world_ && was != now) {
    if (now) {
      world_->activateTree(this);
    } else {
      world_->deactivateTree(this);
    }
  }
}

bool GameObject::isPersistent() const {
  // Persistence is held by root objects, so a child answers as its topmost ancestor does.
  return world_ && world_->isPersistentRoot(const_cast<GameObject*>(transform_.root()->gameObject()));
}

Component* GameObject::addComponent(std::unique_ptr<Component> component, const std::type_info& type) {
  Component* c = component.get();
  TypeRegistry::prepare(*c, TypeRegistry::instance().find(std::type_index(type)));
  // The owner must be set and the component stored before activation, so code run from there can
  // already find both. The pointer passed in must not be null.
  c->owner_ = this;
  components_.push_back(std::move(component));
  if (world_ && activeInHierarchy()) world_->activateComponent(c);
  return c;
}

Component* GameObject::addComponent(std::string_view typeName) {
  const ComponentType* type = TypeRegistry::instance().find(typeName);
  if (!type) {
    Log::error("CORE", str(path(), ": unknown component \"", typeName, "\""));
    return nullptr;
  }
  std::unique_ptr<Component> c = type->create();
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (world_ && activeInHierarchy()) world_->activateComponent(raw);
  return raw;
}

Component* GameObject::getComponent(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->type() && c->type()->name == typeName) return c.get();
  }
  return nullptr;
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parentObject(); o; o = o->parentObject()) p = o->name_ + "/" + p;
  return p;
}

void GameObject::reparent(Transform* parent, bool worldPositionStays) {
  // The world pose has to be read before the parent link changes, since it is derived from the old
  // parent.
  glm::vec3 pos = transform_.position();
  glm::quat rot = transform_.rotation();
  glm::vec3 scale = transform_.lossyScale();
  bool wasActive = activeInHierarchy();
  World* oldWorld = world_;

  if (transform_.parent_) {
    transform_.detachFromParent();
  } else if (world_) {
    // A parentless object in a World is on its root list and must leave it before gaining a
    // parent, or it would be held twice.
    world_->removeRoot(this);
  }
  // A null parent makes the object a root of the World it is already in.
  World* newWorld = parent ? parent->gameObject()->world_ : oldWorld;
  if (parent) {
    transform_.parent_ = parent;
    parent->children_.push_back(&transform_);
  } else if (newWorld) {
    newWorld->addRoot(this);
  }
  // The cached world matrix was the old parent's: drop it whatever is set next.
  transform_.markDirty();
  if (worldPositionStays) {
    transform_.setRotation(rot);
    transform_.setPosition(pos);
    glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
    // World scale 2 under a parent of scale 4 gives local scale 0.5. The lower bound avoids
    // dividing by zero under a parent scaled to 0.
    transform_.setLocalScale(scale / glm::max(parentScale, glm::vec3(1e-6f)));
  }

  if (newWorld != oldWorld) {
    // Order matters: the old World deactivates the tree while the objects still point to it, then
    // the pointers are switched, then the new World activates it.
    if (oldWorld && wasActive) oldWorld->deactivateTree(this);
    World::setWorldRecursive(this, newWorld);
    if (newWorld && activeInHierarchy()) newWorld->activateTree(this);
    return;
  }
  if (world_) {
    bool now = activeInHierarchy();
    if (wasActive && !now) world_->deactivateTree(this);
    if (!wasActive && now) world_->activateTree(this);
  }
}

GameObject* GameObject::find(std::string_view name) {
  // The static searches use the current World and come back empty when there is none.
  World* w = World::current();
  return w ? w->findObject(name) : nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
  World* w = World::current();
  return w ? w->findWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
  World* w = World::current();
  return w ? w->findAllWithTag(tag) : std::vector<GameObject*>{};
}

}  // namespace fw
