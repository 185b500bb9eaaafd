#pragma once
// Turns an animator's layers into one local pose per bone.
//
// Within a layer, the running state (and, during a fade, the next one by the
// fade's weight) contribute their clips, a blend tree's children by their
// weights: rotations mix as a normalized weighted sum, positions and scales
// as weighted means; a channel one contribution does not key counts as the
// bone's rest pose in it. Layers then apply in order, each by its weight, to
// the bones in its mask: an override layer moves the pose toward its own, an
// additive layer adds its difference from the rest pose. The pose starts as
// the rest pose with every channel that some clip of the controller keys, so
// those channels are written every frame.
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorParameterValue.h"
#include "engine/animation/BonePose.h"
#include "engine/animation/LayerPlayback.h"
#include "engine/animation/StateMotion.h"

namespace fw {

class PoseBlender {
 public:
  // `rest`, `isRoot` and `pose` are per controller bone; the animator's own
  // object (isRoot) is written only with `writeRoot`.
  void blend(const AnimatorController& c, const std::vector<LayerPlayback>& layers,
             const std::vector<AnimatorParameterValue>& values, const std::vector<BonePose>& rest,
             const std::vector<char>& isRoot, bool writeRoot, std::vector<BonePose>& pose);

 private:
  struct Accum {
    glm::vec4 rotation{0.0f};  // weighted sum of quaternions (x, y, z, w)
    glm::vec3 position{0.0f};
    glm::vec3 scale{0.0f};
    float rotationWeight = 0.0f;
    float positionWeight = 0.0f;
    float scaleWeight = 0.0f;
  };

  void addState(const AnimatorController& c, int layer, const LayerPlayback::Cursor& cursor, float weight,
                const std::vector<AnimatorParameterValue>& values, const std::vector<BonePose>& rest,
                const std::vector<char>& isRoot, bool writeRoot);

  std::vector<Accum> accum_;
  std::vector<StateMotion::WeightedClip> clips_;
  float accumTotal_ = 0.0f;  // weight of the states added to the layer so far
};

}  // namespace fw
