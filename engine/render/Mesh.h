#pragma once
// Triangle mesh data: positions, normals, texture coordinates, vertex
// colours and indices, split into submeshes (one material each). Winding:
// a triangle (a, b, c) faces the side that cross(b − a, c − a) points to,
// which is clockwise as seen from that side in the engine's left-handed
// world. Texture coordinate (0, 0) is the bottom-left of an image.
//
// A mesh is plain data until the GL backend uploads it on its first draw;
// every setter bumps version(), so a changed mesh is uploaded again. Meshes
// are shared through std::shared_ptr (renderers, colliders, caches).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "engine/render/BoundsMath.h"
#include "engine/render/GpuHandle.h"

namespace fw {

class Mesh {
 public:
  struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
  };

  Mesh() = default;
  explicit Mesh(std::string name) : name(std::move(name)) {}
  ~Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  // All submeshes' indices, three per triangle.
  const std::vector<std::uint32_t>& triangles() const { return indices_; }
  const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  std::size_t vertexCount() const { return vertices_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }

  // Setting the positions recomputes the bounds. Normals, uv and colours
  // must then match the vertex count (or be empty: defaults at upload are
  // up, (0, 0) and white).
  void setVertices(std::vector<glm::vec3> v);
  void setNormals(std::vector<glm::vec3> n);
  void setUV(std::vector<glm::vec2> uv);
  void setColors(std::vector<Color> c);
  // One submesh holding all of `indices`.
  void setTriangles(std::vector<std::uint32_t> indices);
  // Several submeshes: the lists are stored one after the other.
  void setSubMeshes(const std::vector<std::vector<std::uint32_t>>& lists);
  void clear();

  // Smooth normals from the triangles (area weighted).
  void recalculateNormals();
  void recalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // Empty when the mesh can be drawn; else what is wrong (an index past the
  // vertices, attribute arrays of the wrong length, a triangle list not a
  // multiple of three). Checked once per version.
  const std::string& problem() const;
  bool drawable() const { return problem().empty() && !indices_.empty(); }

  std::uint64_t version() const { return version_; }
  GpuHandle& gpu() const { return gpu_; }

  // Levels of detail of a round shape (sphere, capsule, cylinder, cone,
  // torus): coarser stand-ins with fewer segments, each with its outline
  // error, the largest gap in mesh metres between its outline and the true
  // round surface. `ownError` is this mesh's. Any edit of the mesh drops them;
  // a copy starts without them.
  struct Lod {
    std::shared_ptr<const Mesh> mesh;
    float error = 0.0f;
  };
  // Outline: the levels of a round shape, their errors gaps of the outline.
  // Surface: the coarser grids of a heightfield (terrain), their errors the
  // largest height gap in mesh metres between the coarse surface and this
  // one, at this mesh's samples. A height gap on the ground far away changes
  // no outline against the sky, so it gets a larger allowance.
  enum class LodKind { Outline, Surface };
  static constexpr float kMaxOutlineErrorPixels = 0.5f;
  static constexpr float kMaxSurfaceErrorPixels = 1.0f;
  void setLods(float ownError, std::vector<Lod> lods, LodKind kind = LodKind::Outline);
  const std::vector<Lod>& lods() const { return lods_; }
  LodKind lodKind() const { return lodKind_; }
  float outlineError() const { return ownError_; }
  // The pixel allowance of this mesh's kind of levels.
  float maxErrorPixels() const {
    return lodKind_ == LodKind::Surface ? kMaxSurfaceErrorPixels : kMaxOutlineErrorPixels;
  }
  // The coarsest level whose error stays within maxErrorPixels() of this
  // mesh's shape where one mesh metre covers `pixelsPerMetre` pixels (this
  // mesh when none is coarse enough or there are none).
  const Mesh& detailFor(float pixelsPerMetre) const;

 private:
  void touch();

  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uv_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> indices_;
  std::vector<SubMesh> subMeshes_;
  Bounds bounds_ = BoundsMath::empty();
  std::uint64_t version_ = 1;
  mutable std::uint64_t checkedVersion_ = 0;
  mutable std::string problem_;
  mutable GpuHandle gpu_;
  float ownError_ = 0.0f;
  std::vector<Lod> lods_;
  LodKind lodKind_ = LodKind::Outline;
};

}  // namespace fw
