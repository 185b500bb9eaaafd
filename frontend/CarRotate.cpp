/*
 * Turns an object by pointer drags and by a steady idle spin, both applied in update. A press goes
 * to pressAt, which decides whether this component holds the pointer and whether dragging is
 * enabled; later frames pass the pointer's movement to dragBy.
 */
#include "frontend/CarRotate.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {
constexpr const char* kDragObjectName = "Car1";
constexpr float kRayLength = 1000.0f;  // m
}  // namespace

void CarRotate::pressAt(glm::vec2 screenPx) {
  // A press on a menu button or panel belongs to the UI.
  if (UiSystem* ui = UiSystem::of(world()); ui != nullptr && ui->raycast(screenPx) != nullptr) {
    held_ = false;
    return;
  }
  // The press counts as held even when the ray hits another collider; dragBy still does nothing
  // until isDrag is set.
  held_ = true;
  Camera* camera = Camera::main();
  RaycastHit hit;
  if (camera != nullptr) {
    const Ray ray = camera->screenPointToRay(glm::vec3(screenPx, 0.0f));
    if (Physics::raycast(ray.origin, ray.direction, hit, kRayLength)) {
      Collider* c = hit.collider.get();
      carname = c != nullptr ? c->gameObject()->name() : std::string();
      Log::info("TURNTABLE", carname);
      if (carname == kDragObjectName) isDrag = true;
      return;
    }
  }
  isDrag = true;
}

// At a rotationSpeed of 0.2, a movement of 50 pixels turns the object by 10 degrees. The turn is
// multiplied from the left, which makes its axis a world axis; the idle spin multiplies from the
// right and so uses the object's own axis.
void CarRotate::dragBy(float pixels) {
  if (!isDrag) return;
  Transform* t = transform();
  const glm::quat turn = glm::angleAxis(glm::radians(pixels * rotationSpeed), glm::vec3(0.0f, -1.0f, 0.0f));
  t->setRotation(turn * t->rotation());
}

void CarRotate::update() {
  Input* input = Input::current();
  if (input != nullptr) {
    if (input->touchCount() > 0) {
      const Touch touch = Input::getTouch(0);
      if (touch.phase == TouchPhase::Began) {
        touch_ = true;
        pressAt(touch.position);
      } else if (held_ && touch_ && (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary)) {
        dragBy(touch.deltaPosition.x);
      } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        held_ = false;
      }
    } else if (input->mouseWentDown(0)) {
      touch_ = false;
      // Stored at the press so that the first drag frame measures from here and does not jump.
      lastMouse_ = Input::mousePosition();
      pressAt(lastMouse_);
    } else if (held_ && !touch_ && input->mouseHeld(0)) {
      const glm::vec2 now = Input::mousePosition();
      dragBy(now.x - lastMouse_.x);
      lastMouse_ = now;
    } else if (!input->mouseHeld(0) && !touch_) {
      held_ = false;
    }
  }
  // The idle spin about the table's own up axis, in game time.
  Transform* t = transform();
  t->setRotation(t->rotation() * glm::angleAxis(glm::radians(static_cast<float>(Speed) * Time::deltaTime()),
                                                glm::vec3(0.0f, 1.0f, 0.0f)));
}

void CarRotate::onDisable() { held_ = false; }

void CarRotate::describe(Reflect<CarRotate>& r) {
  r.field("Speed", &CarRotate::Speed);
  r.field("carname", &CarRotate::carname);
  r.field("isDrag", &CarRotate::isDrag);
  r.field("rotationSpeed", &CarRotate::rotationSpeed);
}

}  // namespace fw
