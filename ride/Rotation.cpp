/*
 * Turns the object each frame by speed times frame time, using the axis value 0..2 as the vector
 * index.
 */
#include "ride/Rotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace fw {

void Rotation::update() {
  glm::vec3 turn(0.0f);
  turn[static_cast<int>(axis)] = speed * Time::deltaTime();
  transform()->rotate(turn, false);
}

void Rotation::describe(Reflect<Rotation>& r) {
  r.field("speed", &Rotation::speed);
  r.field("axis", &Rotation::axis);
}

}  // namespace fw
