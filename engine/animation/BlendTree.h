#pragma once
// A state's motion that mixes several clips by one or two parameters. All
// children play in step: they share the state's normalized time, and the
// state lasts the weighted mean of the children's lengths.
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/BlendTreeChild.h"
#include "engine/animation/BlendTreeType.h"

namespace fw {

class BlendTree {
 public:
  BlendTreeType type = BlendTreeType::Simple1D;
  int parameterX = -1;  // controller parameter (float); the only one of a 1D tree
  int parameterY = -1;  // 2D trees
  std::vector<BlendTreeChild> children;

  // Weight of each child for the input (x only for 1D), summing to 1 when
  // there are children. Inputs that are not finite count as 0.
  void computeWeights(glm::vec2 input, std::vector<float>& weights) const;
};

}  // namespace fw
