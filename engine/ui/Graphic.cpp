/*
 * Registers enabled graphics with the UI system and the event system, and passes pointer events on
 * to other components. The nested target answers hit tests and ordering for its graphic and hands
 * each callback to route(). A press looks up the receiving object and stores it by pointer id;
 * drags and the release use that stored object, so moving off the graphic changes nothing.
 * deliver() then calls the receiver's components one by one.
 */
#include "engine/ui/Graphic.h"

#include <exception>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {

bool isPassive(const Component* c) {
  return dynamic_cast<const Graphic*>(c) != nullptr || dynamic_cast<const RectTransform*>(c) != nullptr ||
         dynamic_cast<const Canvas*>(c) != nullptr;
}

// An object whose handling components are all disabled counts as having none, so handlingObject()
// goes on to its parent.
bool hasHandler(const GameObject* object) {
  for (const auto& c : object->components()) {
    if (c->isActiveAndEnabled() && !isPassive(c.get())) return true;
  }
  return false;
}

// The array is indexed by the value of Phase, so its order must stay Down, Drag, Up.
const char* phaseName(int phase) {
  static const char* const kNames[] = {"onPointerDown", "onDrag", "onPointerUp"};
  return kNames[phase];
}

}  // namespace

Graphic::~Graphic() {
  if (ui_ != nullptr) ui_->removeGraphic(this);
}

Color Graphic::drawColor() const {
  return Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
}

Rect Graphic::screenRect() const {
  RectTransform::Placement p;
  return RectTransform::placementOf(gameObject(), p) ? p.screenRect() : Rect();
}

bool Graphic::raycastHit(glm::vec2 screenPx) const {
  if (!raycastTarget || !isActiveAndEnabled()) return false;
  RectTransform::Placement p;
  return RectTransform::placementOf(gameObject(), p) && p.screenRect().contains(screenPx);
}

void Graphic::onEnable() {
  World* w = world();
  if (UiSystem* ui = UiSystem::of(w)) ui->addGraphic(this);
  if (InputSystem* input = w ? w->system<InputSystem>() : nullptr) input->eventSystem().add(&target_);
}

void Graphic::onDisable() {
  if (ui_ != nullptr) ui_->removeGraphic(this);
  if (EventSystem* events = target_.eventSystem()) events->remove(&target_);
  // Drops presses in progress: after re-enabling, a drag or release with an old pointer id finds
  // no receiver.
  handlers_.clear();
}

GameObject* Graphic::handlingObject(GameObject* hit) {
  for (GameObject* o = hit; o != nullptr; o = o->parentObject()) {
    if (hasHandler(o)) return o;
  }
  return nullptr;
}

void Graphic::deliver(GameObject* object, Phase phase, const PointerEvent& event) {
  // Handles: a handler may destroy or disable its neighbours.
  std::vector<Ref<Component>> receivers;
  // The copy also keeps the loop valid when a handler adds a component; the new one misses this
  // event.
  for (const auto& c : object->components()) receivers.emplace_back(c.get());
  for (const Ref<Component>& ref : receivers) {
    Component* c = ref.get();
    if (c == nullptr || !c->isActiveAndEnabled()) continue;
    try {
      switch (phase) {
        case Phase::Down: c->onPointerDown(event); break;
        case Phase::Drag: c->onDrag(event); break;
        case Phase::Up: c->onPointerUp(event); break;
      }
    } catch (const std::exception& e) {
      if (World* w = c->world()) w->reportFault(c, phaseName(static_cast<int>(phase)), e.what());
    } catch (...) {
      if (World* w = c->world()) w->reportFault(c, phaseName(static_cast<int>(phase)), "unknown exception");
    }
  }
}

void Graphic::route(Phase phase, const PointerEvent& event) {
  GameObject* receiver = nullptr;
  if (phase == Phase::Down) {
    receiver = handlingObject(gameObject());
    // A null receiver is stored too, replacing any entry left under this id, so later drags reach
    // nobody.
    handlers_[event.pointerId] = Ref<GameObject>(receiver);
  } else {
    auto it = handlers_.find(event.pointerId);
    if (it != handlers_.end()) receiver = it->second.get();
    // Erased before deliver(), because a handler may disable this graphic and onDisable() clears
    // the map.
    if (phase == Phase::Up && it != handlers_.end()) handlers_.erase(it);
  }
  if (receiver != nullptr) deliver(receiver, phase, event);
}

bool Graphic::Target::hitTest(glm::vec2 screenPx) const { return owner_->raycastHit(screenPx); }

int Graphic::Target::sortOrder() const { return owner_->ui_ ? owner_->ui_->sortKey(owner_) : 0; }

std::string Graphic::Target::targetName() const { return owner_->name(); }

void Graphic::Target::onPointerDown(const PointerEvent& event) { owner_->route(Phase::Down, event); }

void Graphic::Target::onDrag(const PointerEvent& event) { owner_->route(Phase::Drag, event); }

void Graphic::Target::onPointerUp(const PointerEvent& event) { owner_->route(Phase::Up, event); }

}  // namespace fw
