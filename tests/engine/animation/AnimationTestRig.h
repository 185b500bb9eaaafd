#pragma once
// Small helpers for the animation tests: skeletons of plain child objects
// built in code, controllers from inline JSON, and angle read-backs.
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimationLoader.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"

namespace fw::animtest {

// A child object of `parent` at `localPosition`.
inline GameObject* child(World& world, GameObject* parent, const std::string& name,
                         const glm::vec3& localPosition = glm::vec3(0.0f)) {
  GameObject* go = world.adopt(std::make_unique<GameObject>(name), parent);
  go->transform()->setLocalPosition(localPosition);
  return go;
}

inline std::shared_ptr<AnimatorController> controller(const std::string& json) {
  return AnimationLoader::controllerFromText(json, "test.controller.json");
}

// Local yaw of `go` in degrees, -180..180.
inline float yaw(const GameObject* go) { return Euler::wrap180(go->transform()->localEulerAngles().y); }

inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace fw::animtest
