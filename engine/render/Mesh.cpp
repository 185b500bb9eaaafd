/*
 * Keeps a mesh's arrays, bounds and submesh ranges in step with a version counter. Setters replace
 * one array and end in touch(), which bumps the version and drops the detail levels, so setLods()
 * has to follow the last edit. Array lengths are not compared on entry, so attributes can be set
 * in any order; problem() judges the finished combination and caches its verdict per version.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/GpuGarbage.h"

namespace fw {

Mesh::~Mesh() { GpuGarbage::release(GpuGarbage::Kind::Mesh, gpu_); }

// The copy starts with its own empty GPU handle, version 1 and no detail levels, so the two meshes
// never release the same GPU object.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      colors_(other.colors_),
      indices_(other.indices_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  vertices_ = other.vertices_;
  normals_ = other.normals_;
  uv_ = other.uv_;
  colors_ = other.colors_;
  indices_ = other.indices_;
  subMeshes_ = other.subMeshes_;
  bounds_ = other.bounds_;
  // This mesh keeps its own gpu_ handle; the higher version marks what was uploaded from the old
  // arrays as stale.
  touch();
  return *this;
}

void Mesh::touch() {
  ++version_;
  // Coarser versions of the old shape no longer stand for this one.
  lods_.clear();
  ownError_ = 0.0f;
  lodKind_ = LodKind::Outline;
}

void Mesh::setLods(float ownError, std::vector<Lod> lods, LodKind kind) {
  ownError_ = ownError;
  lods_ = std::move(lods);
  lodKind_ = kind;
}

const Mesh& Mesh::detailFor(float pixelsPerMetre) const {
  const Mesh* best = this;
  const float allowance = maxErrorPixels();
  for (const Lod& lod : lods_) {
    // How far the coarse shape strays from this mesh's own, in pixels.
    if (!lod.mesh || (lod.error - ownError_) * pixelsPerMetre > allowance) break;
    best = lod.mesh.get();
  }
  return *best;
}

void Mesh::setVertices(std::vector<glm::vec3> v) {
  vertices_ = std::move(v);
  recalculateBounds();
  touch();
}

void Mesh::setNormals(std::vector<glm::vec3> n) {
  normals_ = std::move(n);
  touch();
}

void Mesh::setUV(std::vector<glm::vec2> uv) {
  uv_ = std::move(uv);
  touch();
}

void Mesh::setColors(std::vector<Color> c) {
  colors_ = std::move(c);
  touch();
}

void Mesh::setTriangles(std::vector<std::uint32_t> indices) {
  indices_ = std::move(indices);
  subMeshes_ = {SubMesh{0, static_cast<std::uint32_t>(indices_.size())}};
  touch();
}

void Mesh::setSubMeshes(const std::vector<std::vector<std::uint32_t>>& lists) {
  indices_.clear();
  subMeshes_.clear();
  for (const auto& list : lists) {
    // The start is read before the append: lists of 6 and 3 indices give ranges (0, 6) and (6, 3).
    // An empty list still gets a submesh, so later ones keep their number.
    subMeshes_.push_back(SubMesh{static_cast<std::uint32_t>(indices_.size()), static_cast<std::uint32_t>(list.size())});
    indices_.insert(indices_.end(), list.begin(), list.end());
  }
  touch();
}

void Mesh::clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  indices_.clear();
  subMeshes_.clear();
  bounds_ = BoundsMath::empty();
  touch();
}

void Mesh::recalculateBounds() {
  Bounds b = BoundsMath::empty();
  for (const glm::vec3& p : vertices_) BoundsMath::encapsulate(b, p);
  bounds_ = b;
}

void Mesh::recalculateNormals() {
  std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.0f));
  const std::size_t count = vertices_.size();
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
    std::uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    // Runs before problem() may have been asked, so triangles with an index past the vertices are
    // skipped.
    if (a >= count || b >= count || c >= count) continue;
    // Left unnormalised: its length is twice the triangle's area, which gives larger faces more
    // weight in the sum.
    glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (glm::vec3& v : n) {
    float len = glm::length(v);
    // Vertices without a usable triangle have a sum near zero; they get up instead of a division
    // by zero.
    v = len > 1e-12f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  normals_ = std::move(n);
  touch();
}

const std::string& Mesh::problem() const {
  // checkedVersion_ starts at 0 and version_ at 1, so the first call does check.
  if (checkedVersion_ == version_) return problem_;
  checkedVersion_ = version_;
  problem_.clear();
  const std::size_t count = vertices_.size();
  if (indices_.size() % 3 != 0) {
    problem_ = str("mesh \"", name, "\": ", indices_.size(), " indices is not a whole number of triangles");
  } else if (!normals_.empty() && normals_.size() != count) {
    problem_ = str("mesh \"", name, "\": ", normals_.size(), " normals for ", count, " vertices");
  } else if (!uv_.empty() && uv_.size() != count) {
    problem_ = str("mesh \"", name, "\": ", uv_.size(), " texture coordinates for ", count, " vertices");
  } else if (!colors_.empty() && colors_.size() != count) {
    problem_ = str("mesh \"", name, "\": ", colors_.size(), " colours for ", count, " vertices");
  } else {
    for (std::uint32_t i : indices_) {
      if (i >= count) {
        problem_ = str("mesh \"", name, "\": index ", i, " past its ", count, " vertices");
        break;
      }
    }
  }
  return problem_;
}

}  // namespace fw
