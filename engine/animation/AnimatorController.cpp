/*
 * Holds the clips, parameters and layers that animators play and precomputes the lookups they
 * need. finalize() merges the bone paths of the clips into one list, resolves curves and layer
 * masks to indices in it, and builds the name maps. It clears its results first, so it can run
 * again after addClip() marks them stale.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>

namespace fw {

int AnimatorController::addClip(std::shared_ptr<const AnimationClip> clip) {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].clip == clip) return static_cast<int>(i);
  }
  clips.push_back(ClipSlot{std::move(clip), {}});
  finalized_ = false;
  return static_cast<int>(clips.size()) - 1;
}

int AnimatorController::findParameter(std::string_view parameterName) const {
  // Both ways return the first of two parameters with the same name, as try_emplace keeps the
  // earlier entry.
  if (finalized_) {
    auto it = parameterByName_.find(std::string(parameterName));
    return it == parameterByName_.end() ? -1 : it->second;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::findLayer(std::string_view layerName) const {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].name == layerName) return static_cast<int>(i);
  }
  return -1;
}

void AnimatorController::finalize() {
  bonePaths_.clear();
  boneChannels_.clear();
  std::unordered_map<std::string, int> boneIndex;
  for (ClipSlot& slot : clips) {
    slot.boneOfCurve.clear();
    if (!slot.clip) continue;
    for (const BoneCurve& curve : slot.clip->curves) {
      // A path gets its index on first sight: clips keying Hips, Spine and then Spine, Head give
      // bones 0, 1, 2 and curve indices {0, 1} and {1, 2}.
      auto [it, added] = boneIndex.try_emplace(curve.path, static_cast<int>(bonePaths_.size()));
      if (added) {
        bonePaths_.push_back(curve.path);
        boneChannels_.push_back(0);
      }
      boneChannels_[static_cast<std::size_t>(it->second)] |= curve.channels();
      slot.boneOfCurve.push_back(it->second);
    }
  }
  for (AnimatorLayer& layer : layers) {
    layer.boneInMask.assign(bonePaths_.size(), 1);
    for (std::size_t b = 0; b < bonePaths_.size(); ++b) layer.boneInMask[b] = layer.masks(bonePaths_[b]) ? 1 : 0;
    layer.stateByName.clear();
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      layer.stateByName.try_emplace(layer.states[s].name, static_cast<int>(s));
    }
    // A layer without states also ends up with 0, so an index check is still needed before use.
    if (layer.defaultState < 0 || static_cast<std::size_t>(layer.defaultState) >= layer.states.size()) {
      layer.defaultState = 0;
    }
  }
  parameterByName_.clear();
  for (std::size_t i = 0; i < parameters.size(); ++i)
    parameterByName_.try_emplace(parameters[i].name, static_cast<int>(i));
  finalized_ = true;
}

}  // namespace fw
