/*
 * Manages a renderer's material slots and its world bounds. Slot 0 may hold a shared material
 * until material() swaps in a private clone, while bounds() reuses its last result until the mesh
 * or transform changes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFields.h"

namespace fw {

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(m));
  } else {
    sharedMaterials.front() = std::move(m);
  }
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials.front()) return nullptr;
  // ownCopy_ is weak, so it only recognises the clone. If another material is put in slot 0, the
  // pointers differ and the next call clones that one.
  if (sharedMaterials.front() != ownCopy_.lock()) {
    sharedMaterials.front() = sharedMaterials.front()->clone();
    ownCopy_ = sharedMaterials.front();
  }
  return sharedMaterials.front();
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return BoundsMath::empty();
  const Transform* t = transform();
  const unsigned long long stamp = t->changeStamp();
  // The version catches edits made in place, where the mesh pointer stays the same. A stamp of 0
  // never counts as a match, so it recomputes each time.
  if (cachedMesh_ != mesh.get() || cachedMeshVersion_ != mesh->version() || cachedStamp_ != stamp || stamp == 0) {
    cachedBounds_ = BoundsMath::transformed(mesh->bounds(), t->localToWorldMatrix());
    cachedMesh_ = mesh.get();
    cachedMeshVersion_ = mesh->version();
    cachedStamp_ = stamp;
  }
  return cachedBounds_;
}

void MeshRenderer::describe(Reflect<MeshRenderer>& r) {
  r.field("mesh", &MeshRenderer::mesh);
  r.field("material", &MeshRenderer::sharedMaterials);
  r.field("materials", &MeshRenderer::sharedMaterials);
  r.field("castShadows", &Renderable::castShadows);
  r.field("receiveShadows", &Renderable::receiveShadows);
  r.field("static", &MeshRenderer::isStatic);
}

}  // namespace fw
