#pragma once
// Decides which pairs of collision objects Bullet examines at all:
//   - never two parts of the same body, never two static colliders;
//   - never two layers the collision matrix keeps apart;
//   - a trigger with anything that is not static-with-static;
//   - solids only when at least one side is a dynamic body (kinematic and
//     static shapes do not push each other).
// A decision is kept while the two stay close, so the world re-adds an
// object whose layer or kind changed.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace fw {

class LayerMatrix;

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const LayerMatrix& layers) : layers_(layers) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  const LayerMatrix& layers_;
};

}  // namespace fw
