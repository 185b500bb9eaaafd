/*
 * Builds the final pose by blending each layer's playing states into per-bone weighted sums, then
 * normalizing those sums and applying them to the pose left by the layers before. Every layer
 * clears the accumulators, adds its current state and, during a fade, the next one, and only then
 * resolves the bones. The accumulators, clip list and running total are members reused between
 * calls, so one blender cannot serve two threads at once.
 */
#include "engine/animation/PoseBlender.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/StateMotion.h"

namespace fw {

namespace {

glm::vec4 asVec(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }
glm::quat asQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// Normalized linear blend along the shorter arc: how poses mix by weight
// (the weighted sum of a blend tree or a fade mixes the same way).
glm::quat nlerpShortest(const glm::quat& a, glm::quat b, float u) {
  // q and -q are the same rotation; a negative dot product means the blend would otherwise take
  // the long way round.
  if (glm::dot(a, b) < 0.0f) b = -b;
  glm::quat q = a + (b - a) * u;
  float len = glm::length(q);
  return len > 1e-8f ? q / len : a;
}

}  // namespace

void PoseBlender::addState(const AnimatorController& c, int layer, const LayerPlayback::Cursor& cursor, float weight,
                           const std::vector<AnimatorParameterValue>& values, const std::vector<BonePose>& rest,
                           const std::vector<char>& isRoot, bool writeRoot) {
  const AnimatorLayer& l = c.layers[static_cast<std::size_t>(layer)];
  // Written as !(weight > 0) so that NaN is refused too. Returning here also keeps the state out
  // of accumTotal_.
  if (!(weight > 0.0f) || cursor.state < 0 || static_cast<std::size_t>(cursor.state) >= l.states.size()) return;
  const AnimatorState& state = l.states[static_cast<std::size_t>(cursor.state)];
  clips_.clear();
  StateMotion::clips(c, state, values, clips_);
  for (const StateMotion::WeightedClip& wc : clips_) {
    const AnimatorController::ClipSlot& slot = c.clips[static_cast<std::size_t>(wc.clip)];
    const AnimationClip* clip = slot.clip.get();
    if (!clip) continue;
    const float w = weight * wc.weight;
    // Each clip is sampled at the same fraction of its own length, which keeps blended clips in
    // phase: at 0.5 a 1 s clip reads 0.5 s and a 2 s clip 1 s.
    const float t = clip->wrapTime(cursor.normalizedTime * clip->length, state.loop);
    for (std::size_t i = 0; i < clip->curves.size() && i < slot.boneOfCurve.size(); ++i) {
      const std::size_t b = static_cast<std::size_t>(slot.boneOfCurve[i]);
      if (!l.boneInMask[b] || (isRoot[b] && !writeRoot)) continue;
      const BonePose p = clip->curves[i].sample(t, clip->length, state.loop);
      Accum& a = accum_[b];
      if (p.has(BonePose::kRotation)) {
        glm::vec4 q = asVec(p.rotation);
        // Keep every sample on the same side of the quaternion sphere as the rest pose.
        if (glm::dot(q, asVec(rest[b].rotation)) < 0.0f) q = -q;
        a.rotation += q * w;
        a.rotationWeight += w;
      }
      if (p.has(BonePose::kPosition)) {
        a.position += p.position * w;
        a.positionWeight += w;
      }
      if (p.has(BonePose::kScale)) {
        a.scale += p.scale * w;
        a.scaleWeight += w;
      }
    }
  }
  // The state's full weight counts even where its clips key nothing; blend() fills the shortfall
  // with the rest pose.
  accumTotal_ += weight;
}

void PoseBlender::blend(const AnimatorController& c, const std::vector<LayerPlayback>& layers,
                        const std::vector<AnimatorParameterValue>& values, const std::vector<BonePose>& rest,
                        const std::vector<char>& isRoot, bool writeRoot, std::vector<BonePose>& pose) {
  const std::size_t n = rest.size();
  const std::vector<std::uint8_t>& channels = c.boneChannels();
  pose.resize(n);
  accum_.resize(n);
  for (std::size_t b = 0; b < n; ++b) {
    pose[b] = rest[b];
    pose[b].channels = (isRoot[b] && !writeRoot) ? 0 : channels[b];
  }
  for (std::size_t l = 0; l < layers.size() && l < c.layers.size(); ++l) {
    const LayerPlayback& lp = layers[l];
    const float lw = lp.weight;
    if (!(lw > 0.0f)) continue;
    std::fill(accum_.begin(), accum_.end(), Accum{});
    accumTotal_ = 0.0f;
    const float tw = lp.transitionWeight();
    addState(c, static_cast<int>(l), lp.current(), 1.0f - tw, values, rest, isRoot, writeRoot);
    if (lp.inTransition()) addState(c, static_cast<int>(l), lp.next(), tw, values, rest, isRoot, writeRoot);
    const float total = accumTotal_;
    // With no contributing state the layer leaves the pose alone, and the divisions by total below
    // stay defined.
    if (!(total > 0.0f)) continue;
    const bool additive = c.layers[l].blending == LayerBlending::Additive;
    for (std::size_t b = 0; b < n; ++b) {
      const Accum& a = accum_[b];
      const BonePose& restPose = rest[b];
      BonePose& out = pose[b];
      // A bone no clip keyed, or one outside the mask, has weight 0 and keeps what earlier layers
      // gave it.
      if (a.rotationWeight > 0.0f) {
        // What one source does not key it holds at the rest pose.
        glm::vec4 sum = a.rotation + asVec(restPose.rotation) * std::max(total - a.rotationWeight, 0.0f);
        float len = glm::length(sum);
        // Samples that cancel out leave no direction to normalize, so the rest rotation stands in.
        glm::quat layerRot = len > 1e-8f ? asQuat(sum / len) : restPose.rotation;
        if (additive) {
          // delta * rest gives layerRot, so the delta must be multiplied on the left of the pose
          // below.
          glm::quat delta = layerRot * glm::inverse(restPose.rotation);
          out.rotation = glm::normalize(nlerpShortest(glm::quat(1, 0, 0, 0), delta, lw) * out.rotation);
        } else {
          out.rotation = lw >= 1.0f ? layerRot : nlerpShortest(out.rotation, layerRot, lw);
        }
      }
      if (a.positionWeight > 0.0f) {
        // With total 1, a state of weight 0.75 keying x = 4 and a rest x of 0, this gives (3 + 0 *
        // 0.25) / 1 = 3.
        glm::vec3 layerPos = (a.position + restPose.position * std::max(total - a.positionWeight, 0.0f)) / total;
        out.position = additive ? out.position + (layerPos - restPose.position) * lw
                                : out.position + (layerPos - out.position) * lw;
      }
      if (a.scaleWeight > 0.0f) {
        glm::vec3 layerScale = (a.scale + restPose.scale * std::max(total - a.scaleWeight, 0.0f)) / total;
        if (additive) {
          for (int k = 0; k < 3; ++k) {
            // Additive scale works as a ratio to rest: rest 2, layer 3 and weight 0.5 multiply by
            // 1.25. A rest scale near zero has no usable ratio, so that axis is left unchanged.
            if (std::fabs(restPose.scale[k]) > 1e-6f)
              out.scale[k] *= 1.0f + (layerScale[k] / restPose.scale[k] - 1.0f) * lw;
          }
        } else {
          out.scale = out.scale + (layerScale - out.scale) * lw;
        }
      }
    }
  }
}

}  // namespace fw
