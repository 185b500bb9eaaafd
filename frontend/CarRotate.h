#pragma once
// The shop's turntable: spins the bicycle on show about its own up axis at
// `Speed` degrees per second and lets the player turn it by dragging.
//
// When the primary pointer (left mouse button or first finger) goes down
// outside the menu's buttons, a ray from the main camera through it decides:
// a hit on the object named "Car1" or on nothing enables dragging; a hit on
// another collider leaves it as it was. Dragging, once enabled, stays on.
// While that pointer is held and dragging is enabled, the turntable turns
// about the world's down axis by the pointer's horizontal movement of the
// frame in pixels (the mouse's, or the finger's for touch) x rotationSpeed
// degrees. A press that lands on a button never turns the table.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class CarRotate : public Component {
 public:
  int Speed = 10;  // degrees per second
  std::string carname;
  bool isDrag = false;
  float rotationSpeed = 0.2f;  // degrees per pixel

  void update() override;
  void onDisable() override;

  // Turns the table by a horizontal pointer movement of `pixels`.
  void dragBy(float pixels);

  static void describe(Reflect<CarRotate>& r);

 private:
  void pressAt(glm::vec2 screenPx);
  bool held_ = false;   // the pointer that went down here is still down
  bool touch_ = false;  // that pointer is a finger
  glm::vec2 lastMouse_{0.0f};
};

}  // namespace fw
