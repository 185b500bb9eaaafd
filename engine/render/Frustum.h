#pragma once
// The six clip planes of a view-projection matrix (GL clip conventions),
// pointing inwards, for culling bounds against a camera or a light.
#include <array>

#include <glm/glm.hpp>

#include "engine/render/BoundsMath.h"

namespace fw {

class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const glm::mat4& viewProjection);

  // False only when the box is certainly outside.
  bool intersects(const Bounds& b) const;
  bool contains(const glm::vec3& p) const;

 private:
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace fw
