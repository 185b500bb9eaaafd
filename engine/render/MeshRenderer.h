#pragma once
// Draws a mesh with one material per submesh (materials past the last
// submesh draw the last submesh again, as an extra pass).
//
// Scene fields:
//   "mesh": "box" | {"shape": "cylinder", "radius": 0.34, "height": 0.05, "axis": "x"} |
//           "asset:meshes/rock.json" | {"vertices": [...], "triangles": [...]}
//   "material": "#d9553b" | {"color": ..., "texture": ..., ...} | "asset:materials/grass.json"
//   "materials": [ <material>, ... ]        (the same list; either name)
//   "castShadows": true, "receiveShadows": true
//   "static": true   (never moves: merged into the renderer's static
//                     batches, see StaticBatcher.h)
// (formats in RenderAssets.h). Meshes are shared by every renderer that
// declares the same shape: copy one before editing it
// (std::make_shared<Mesh>(*renderer.mesh)).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderable.h"

namespace fw {

class Mesh;
class Material;
template <typename T>
class Reflect;

class MeshRenderer : public Renderable {
 public:
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  // The object never moves and has no render hooks: drawn as part of a
  // static batch (set before the renderer is enabled).
  bool isStatic = false;

  // The first shared material (null when there is none).
  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its first material, made on the first call
  // (changing it changes nothing else). Null when there is no material.
  std::shared_ptr<Material> material();

  // World bounds; kept between calls while the transform, the mesh and its
  // version stay the same (every camera and shadow pass asks each frame).
  Bounds bounds() const override;

  static void describe(Reflect<MeshRenderer>& r);

 private:
  std::weak_ptr<Material> ownCopy_;  // the copy material() made
  mutable Bounds cachedBounds_{};
  mutable const Mesh* cachedMesh_ = nullptr;
  mutable std::uint64_t cachedMeshVersion_ = 0;
  mutable unsigned long long cachedStamp_ = 0;
};

}  // namespace fw
