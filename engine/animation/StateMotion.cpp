/*
 * Resolves a state to its weighted clips, the seconds one pass takes and its playback rate,
 * reading the current parameter values without changing them. Clips and length both take blend
 * tree weights from the same two parameters, so pose and timing agree when given the same values.
 * Bad indexes and non-finite numbers become fallback values.
 */
#include "engine/animation/StateMotion.h"

#include <cmath>

namespace fw {

namespace {

float floatValue(const std::vector<AnimatorParameterValue>& values, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return 0.0f;
  return values[static_cast<std::size_t>(index)].f;
}

}  // namespace

void StateMotion::clips(const AnimatorController& controller, const AnimatorState& state,
                        const std::vector<AnimatorParameterValue>& values, std::vector<WeightedClip>& out) {
  if (!state.blendTree) {
    // Only the slot index is checked; the slot's clip pointer may still be null, so callers test
    // it.
    if (state.clip >= 0 && static_cast<std::size_t>(state.clip) < controller.clips.size())
      out.push_back({state.clip, 1.0f});
    return;
  }
  const BlendTree& tree = *state.blendTree;
  thread_local std::vector<float> weights;
  tree.computeWeights(glm::vec2(floatValue(values, tree.parameterX), floatValue(values, tree.parameterY)), weights);
  for (std::size_t i = 0; i < tree.children.size(); ++i) {
    int clip = tree.children[i].clip;
    // A dropped child's weight is not shared among the others, so the weights can then sum to less
    // than 1.
    if (weights[i] > 0.0f && clip >= 0 && static_cast<std::size_t>(clip) < controller.clips.size()) {
      out.push_back({clip, weights[i]});
    }
  }
}

double StateMotion::length(const AnimatorController& controller, const AnimatorState& state,
                           const std::vector<AnimatorParameterValue>& values) {
  double len = 0.0;
  if (!state.blendTree) {
    if (state.clip >= 0 && static_cast<std::size_t>(state.clip) < controller.clips.size()) {
      const auto& clip = controller.clips[static_cast<std::size_t>(state.clip)].clip;
      len = clip ? clip->length : 0.0;
    }
  } else {
    const BlendTree& tree = *state.blendTree;
    thread_local std::vector<float> weights;
    tree.computeWeights(glm::vec2(floatValue(values, tree.parameterX), floatValue(values, tree.parameterY)), weights);
    for (std::size_t i = 0; i < tree.children.size(); ++i) {
      const BlendTreeChild& child = tree.children[i];
      if (child.clip < 0 || static_cast<std::size_t>(child.clip) >= controller.clips.size()) continue;
      const auto& clip = controller.clips[static_cast<std::size_t>(child.clip)].clip;
      // Weights of 0.5 each, with 1 s at scale 1 and 3 s at scale 2, give 0.5 + 0.75 = 1.25 s.
      if (clip && child.timeScale > 0.0f) len += weights[i] * clip->length / child.timeScale;
    }
  }
  // Normalized time advances by dividing by this length, so it must never be zero or non-finite.
  return len > 1e-6 && std::isfinite(len) ? len : 1.0;
}

float StateMotion::rate(const AnimatorState& state, const std::vector<AnimatorParameterValue>& values) {
  float r = state.speed;
  // A negative index means no speed parameter; without this test floatValue would return 0 and
  // freeze the state.
  if (state.speedParameter >= 0) {
    float m = floatValue(values, state.speedParameter);
    r *= std::isfinite(m) ? m : 1.0f;
  }
  return std::isfinite(r) ? r : 0.0f;
}

}  // namespace fw
