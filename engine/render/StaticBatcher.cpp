/*
 * Turns a list of static renderers into merged meshes grouped by look, layer, shadow flags and
 * ground cell. build() bakes each submesh into the MeshData of a Builder, once for the full mesh
 * and again for its coarser levels, then makes the Mesh objects in a second pass. Each Batch keeps
 * its sources' handles and their transform stamps from that moment, which sourceMoved() compares
 * with the present ones. The merged vertices are world-space copies, so they do not follow a
 * source until build() runs again.
 */
#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

namespace {

bool batchableMaterial(const Material* m) {
  return m != nullptr && !m->transparent() && m->shader().kind() != ShaderKind::Particles;
}

// One merged mesh being filled while building.
struct MeshData {
  // The vertex arrays run in parallel: entry k of each belongs to the same vertex. colors stays
  // empty until a source with colours arrives.
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;
  bool anyColors = false;

  // Appends submesh `subIndex` of `mesh` in world space.
  void append(const Mesh& mesh, std::size_t subIndex, const glm::mat4& model, const Material& m) {
    // The inverse transpose keeps normals perpendicular under uneven scale; the model matrix
    // itself would tilt them on a stretched slope.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    // Materials past the last submesh draw the last submesh again.
    const Mesh::SubMesh& sub = mesh.subMeshes()[std::min(subIndex, mesh.subMeshes().size() - 1)];
    // Source indices count from the source's own first vertex, so they are shifted by what is
    // already merged. All its vertices are copied, not just this submesh's, which keeps that shift
    // a single number.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const std::vector<glm::vec3>& v = mesh.vertices();
    const std::vector<glm::vec3>& n = mesh.normals();
    const std::vector<glm::vec2>& t = mesh.uv();
    const std::vector<Color>& c = mesh.colors();
    for (std::size_t k = 0; k < v.size(); ++k) {
      vertices.push_back(glm::vec3(model * glm::vec4(v[k], 1.0f)));
      const glm::vec3 normal = normalMatrix * (n.empty() ? glm::vec3(0, 1, 0) : n[k]);
      const float len = glm::length(normal);
      // A zero or NaN length fails the test and gives straight up instead of dividing by it.
      normals.push_back(len > 0.0f ? normal / len : glm::vec3(0, 1, 0));
      const glm::vec2 tex = t.empty() ? glm::vec2(0.0f) : t[k];
      uv.push_back(tex * m.mainTextureScale + m.mainTextureOffset);
    }
    if (!c.empty() && !anyColors) {
      // Earlier sources had no colours: white, what an uncoloured mesh draws with.
      colors.assign(base, Color::white());
      anyColors = true;
    }
    if (anyColors) {
      if (c.empty()) {
        colors.insert(colors.end(), v.size(), Color::white());
      } else {
        colors.insert(colors.end(), c.begin(), c.end());
      }
    }
    const std::vector<std::uint32_t>& tri = mesh.triangles();
    const std::size_t end = std::min<std::size_t>(std::size_t{sub.indexStart} + sub.indexCount, tri.size());
    for (std::size_t k = sub.indexStart; k + 3 <= end; k += 3) {
      // A mirroring transform flips the winding; the merged mesh has none.
      indices.push_back(base + tri[k]);
      // With base 10, triangle 0 1 2 becomes 10 11 12, or 10 12 11 when mirrored.
      indices.push_back(base + tri[k + (mirrored ? 2 : 1)]);
      indices.push_back(base + tri[k + (mirrored ? 1 : 2)]);
    }
  }

  std::shared_ptr<Mesh> make() {
    auto mesh = std::make_shared<Mesh>("StaticBatch");
    mesh->setVertices(std::move(vertices));
    mesh->setNormals(std::move(normals));
    mesh->setUV(std::move(uv));
    if (anyColors) mesh->setColors(std::move(colors));
    mesh->setTriangles(std::move(indices));
    return mesh;
  }
};

// What is being filled for one batch while building: its full mesh and its
// far one (round shapes from their coarser levels).
struct Builder {
  MeshData full;
  MeshData far;
  bool farDiffers = false;
  // Round shapes from their coarsest levels within kFartherErrors.
  MeshData farther[std::size(StaticBatcher::kFartherErrors)];
  bool fartherDiffers[std::size(StaticBatcher::kFartherErrors)] = {};
  float fartherErrors[std::size(StaticBatcher::kFartherErrors)] = {};
  std::vector<MeshData> levels;  // a surface source's coarser levels, finest first
  std::vector<float> levelErrors;
  // An index, not a pointer, because batches_ may reallocate while it grows.
  std::size_t batch = 0;
};

// The coarsest level of `mesh` whose outline stays within kFarError (world
// metres) of the full mesh's under `scale`, and that level's gap.
std::pair<const Mesh*, float> farLevel(const Mesh& mesh, float scale, float bound = StaticBatcher::kFarError) {
  // Stops at the first level over the bound, so the levels must run from fine to coarse. With an
  // outline error of 0.01, levels of 0.02 and 0.05 and scale 2, the gaps are 0.02 and 0.08: the
  // bound 0.03 picks the first level, 0.12 the second.
  const Mesh* chosen = &mesh;
  float gap = 0.0f;
  if (mesh.lodKind() != Mesh::LodKind::Outline) return {chosen, gap};
  for (const Mesh::Lod& lod : mesh.lods()) {
    const float g = (lod.error - mesh.outlineError()) * scale;
    // Another submesh count also ends the search, since append() picks submeshes by the full
    // mesh's index.
    if (!lod.mesh || g > bound || lod.mesh->subMeshCount() != mesh.subMeshCount()) break;
    chosen = lod.mesh.get();
    gap = g;
  }
  return {chosen, gap};
}

}  // namespace

bool StaticBatcher::batchable(const MeshRenderer& r) {
  if (!r.isStatic || !r.isActiveAndEnabled() || !r.mesh || !r.mesh->drawable()) return false;
  // all_of is true for an empty list, so a renderer without materials is refused first.
  if (r.sharedMaterials.empty()) return false;
  return std::all_of(r.sharedMaterials.begin(), r.sharedMaterials.end(),
                     [](const std::shared_ptr<Material>& m) { return batchableMaterial(m.get()); });
}

bool StaticBatcher::sourceMoved() const {
  for (const Batch& b : batches_) {
    for (std::size_t i = 0; i < b.sources.size(); ++i) {
      const auto* r = dynamic_cast<const MeshRenderer*>(HandleTable::instance().get(b.sources[i]));
      if (r != nullptr && r->transform()->changeStamp() != b.stamps[i]) return true;
    }
  }
  return false;
}

void StaticBatcher::build(const std::vector<MeshRenderer*>& renderers) {
  batches_.clear();
  std::vector<Builder> builders;
  // (look, layer, shadows, cell) -> builder. Looks are compared by value:
  // inline materials are one object per declaration.
  std::vector<const Material*> looks;
  // The last number is 0 for shared chunks, else the own chunk of one
  // source with surface levels.
  std::map<std::tuple<std::size_t, int, int, int, int, int>, std::size_t> index;
  int ownChunks = 0;
  for (MeshRenderer* r : renderers) {
    if (r == nullptr || !batchable(*r)) continue;
    const Mesh& mesh = *r->mesh;
    const glm::mat4 model = r->transform()->localToWorldMatrix();
    // The longest of the transformed axes, so an uneven scale counts by its largest stretch: (1,
    // 3, 1) triples a level's gap.
    const float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    const auto [farMesh, farGap] = farLevel(mesh, scale);
    const Bounds bounds = r->bounds();
    // floor, because a plain cast rounds towards zero: x = -30 belongs to cell -1 and x = 30 to
    // cell 0, where a cast would put both in 0. Only the centre decides, so an object may reach
    // beyond its cell.
    const int cellX = static_cast<int>(std::floor(bounds.center.x / kChunkSize));
    const int cellZ = static_cast<int>(std::floor(bounds.center.z / kChunkSize));
    const int shadows = (r->castShadows ? 1 : 0) | (r->receiveShadows ? 2 : 0);
    const int layer = r->gameObject()->layer();
    const bool surfaceLevels = !mesh.lods().empty() && mesh.lodKind() == Mesh::LodKind::Surface;
    const int own = surfaceLevels ? ++ownChunks : 0;
    for (std::size_t i = 0; i < r->sharedMaterials.size(); ++i) {
      const Material* m = r->sharedMaterials[i].get();
      // Ends as the index of the first look that draws alike, or as looks.size() for a new one.
      std::size_t look = 0;
      while (look < looks.size() && !looks[look]->drawsLike(*m)) ++look;
      if (look == looks.size()) looks.push_back(m);
      const auto key = std::make_tuple(look, layer, shadows, cellX, cellZ, own);
      auto found = index.find(key);
      if (found == index.end()) {
        Batch b;
        b.material = m->clone();
        b.material->name = "StaticBatch";
        // The tiling is already in the merged uv; left on the clone as well, a scale of 4 would
        // act as 16.
        b.material->mainTextureScale = glm::vec2(1.0f);
        b.material->mainTextureOffset = glm::vec2(0.0f);
        b.layer = layer;
        b.castShadows = r->castShadows;
        b.receiveShadows = r->receiveShadows;
        batches_.push_back(std::move(b));
        builders.push_back({});
        builders.back().batch = batches_.size() - 1;
        found = index.emplace(key, builders.size() - 1).first;
      }
      // Taken after the push_backs above, which may move the elements of both vectors.
      Builder& out = builders[found->second];
      Batch& batch = batches_[out.batch];
      // Two materials that draw alike bring one renderer here twice in a row; it is recorded once.
      if (batch.sources.empty() || batch.sources.back() != r->handle()) {
        batch.sources.push_back(r->handle());
        batch.stamps.push_back(r->transform()->changeStamp());
      }
      BoundsMath::encapsulate(batch.bounds, bounds);

      if (surfaceLevels) {
        out.levels.resize(mesh.lods().size());
        out.levelErrors.resize(mesh.lods().size(), 0.0f);
        for (std::size_t k = 0; k < mesh.lods().size(); ++k) {
          const Mesh::Lod& lod = mesh.lods()[k];
          // A level that is missing or has another submesh count is filled from the full mesh,
          // which adds nothing to that level's error.
          const Mesh& level = lod.mesh && lod.mesh->subMeshCount() == mesh.subMeshCount() ? *lod.mesh : mesh;
          out.levels[k].append(level, i, model, *m);
          if (&level != &mesh)
            out.levelErrors[k] = std::max(out.levelErrors[k], (lod.error - mesh.outlineError()) * scale);
        }
      }
      out.full.append(mesh, i, model, *m);
      out.far.append(*farMesh, i, model, *m);
      if (!surfaceLevels) {
        // Starts from the far mesh, so a farther mesh is kept only if some source uses another
        // level than in the step before. If the far mesh takes level 1 and both bounds take level
        // 2, only the first farther mesh is made.
        const Mesh* previous = farMesh;
        for (std::size_t k = 0; k < std::size(kFartherErrors); ++k) {
          const auto [level, gap] = farLevel(mesh, scale, kFartherErrors[k]);
          out.farther[k].append(*level, i, model, *m);
          if (level != previous) out.fartherDiffers[k] = true;
          out.fartherErrors[k] = std::max(out.fartherErrors[k], gap);
          previous = level;
        }
      }
      if (farMesh != &mesh) {
        out.farDiffers = true;
        batch.farError = std::max(batch.farError, farGap);
      }
    }
  }
  for (Builder& out : builders) {
    Batch& batch = batches_[out.batch];
    batch.mesh = out.full.make();
    for (std::size_t k = 0; k < out.levels.size(); ++k) {
      batch.levels.push_back(Lod{out.levels[k].make(), out.levelErrors[k]});
      batch.levelPixels = Mesh::kMaxSurfaceErrorPixels;
    }
    // Each farther mesh that differs from the one before it, so the
    // renderer steps on to it only where it draws fewer triangles.
    for (std::size_t k = 0; k < std::size(kFartherErrors); ++k) {
      if (out.fartherDiffers[k]) batch.levels.push_back(Lod{out.farther[k].make(), out.fartherErrors[k]});
    }
    if (out.farDiffers) {
      batch.farMesh = out.far.make();
    } else {
      batch.farError = 0.0f;
    }
  }
}

}  // namespace fw
