#pragma once
// A half line from `origin` along the unit vector `direction`.
#include <glm/glm.hpp>

namespace fw {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace fw
