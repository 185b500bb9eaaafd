#pragma once
// Merges the meshes of static renderers (MeshRenderer::isStatic: objects
// that never move) into one mesh per material and spatial chunk, with the
// vertices baked into world space, normals turned by each object's normal
// matrix and the material's tiling baked into the texture coordinates. The
// Renderer draws and shadow-casts a chunk instead of its sources, culled per
// chunk by the camera's frustum, the fog and the layer mask.
//
// Rules: a source whose transform changes after the batches were built
// (a level placed after it loads) makes the Renderer rebuild them before
// its next frame; an object that keeps moving should not be static. A source that is disabled,
// deactivated or destroyed unregisters, and the Renderer rebuilds the
// batches before its next frame, so its part disappears. Batched objects get
// no onWillRenderObject calls: mark static only objects without render hooks.
// Only opaque materials are batched; transparent ones stay per object.
//
// Each chunk with round shapes (Mesh::lods) also gets a far mesh, each such
// shape from its coarsest level within kFarError of its full outline; the
// Renderer draws it where that error stays within half a pixel (or a
// shadow-map texel). Farther meshes, within the larger kFartherErrors, follow
// in Batch::levels and are drawn farther off by the same rule.
//
// A source whose mesh has surface levels (a terrain tile, Mesh::LodKind::
// Surface) gets a chunk of its own with all its levels baked the same way
// (Batch::levels); the Renderer draws the coarsest whose height gap stays
// within Mesh::kMaxSurfaceErrorPixels at the chunk's nearest point.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/HandleTable.h"
#include "engine/render/BoundsMath.h"

namespace fw {

class Material;
class Mesh;
class MeshRenderer;

class StaticBatcher {
 public:
  // Side of a chunk's square cell on the ground, metres.
  static constexpr float kChunkSize = 100.0f;
  // The most a far mesh's outline may stray from the full one's, metres.
  static constexpr float kFarError = 0.03f;
  // The bounds of the farther meshes of a chunk with round shapes (in
  // Batch::levels after farMesh), for chunks farther off, metres.
  static constexpr float kFartherErrors[] = {0.12f, 0.48f};

  // A coarser stand-in for a chunk's mesh and its largest gap to it, world metres.
  struct Lod {
    std::shared_ptr<Mesh> mesh;
    float error = 0.0f;
  };

  struct Batch {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> farMesh;  // null when it would be the same as `mesh`
    float farError = 0.0f;          // the largest outline gap of farMesh against mesh, metres
    // Coarser stand-ins beyond farMesh, finest first, errors in metres: a
    // terrain tile's coarser surfaces (within levelPixels of a pixel), or a
    // round chunk's farther meshes (within half a pixel, as farMesh).
    std::vector<Lod> levels;
    float levelPixels = 0.5f;
    std::shared_ptr<Material> material;  // a copy of the sources' look, tiling 1, offset 0
    Bounds bounds = BoundsMath::empty();
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    std::vector<HandleId> sources;           // the renderers merged into it
    std::vector<unsigned long long> stamps;  // their transforms' change stamps when merged
  };

  // Whether the renderer can go into a batch: static, enabled in an active
  // object, a drawable mesh and only opaque non-particle materials.
  static bool batchable(const MeshRenderer& renderer);

  // Forgets the old batches and merges every batchable renderer of the list.
  void build(const std::vector<MeshRenderer*>& renderers);
  const std::vector<Batch>& batches() const { return batches_; }
  // Whether a source's transform changed since it was merged.
  bool sourceMoved() const;
  void clear() { batches_.clear(); }

 private:
  std::vector<Batch> batches_;
};

}  // namespace fw
