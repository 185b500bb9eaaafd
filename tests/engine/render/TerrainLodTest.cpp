// Levels of detail of heightfield terrain: the coarser grids of a tile, the
// skirts that keep neighbouring tiles at different detail closed, and the
// renderer's choice of a terrain chunk's level by distance.
#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatcher.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

using json = nlohmann::json;

constexpr int kColumns = 33;  // two tiles of 16 cells side by side, sharing column 16
constexpr int kRows = 17;
constexpr float kCell = 8.0f;

// Rolling hills with a flat band, as the level terrain has.
float hill(int c, int r) {
  const float x = static_cast<float>(c) * kCell, z = static_cast<float>(r) * kCell;
  if (r < 4) return 0.0f;
  return 6.0f * std::sin(x / 23.0f) * std::cos(z / 31.0f) + 2.0f * std::sin((x + z) / 11.0f);
}

// The heightfield spec of the tile of columns c0..c0 + 16.
json tileSpec(int c0) {
  json heights = json::array();
  for (int r = 0; r < kRows; ++r) {
    for (int c = c0; c <= c0 + 16; ++c) heights.push_back(hill(c, r));
  }
  return {{"shape", "heightfield"},
          {"heights", heights},
          {"columns", 17},
          {"size", json::array({16 * kCell, (kRows - 1) * kCell})},
          {"skirts", true}};
}

// Along the border at local x: the surface's height (the highest vertex) and
// the skirt's foot (the lowest) at each z where the mesh has a vertex.
struct Border {
  std::map<float, float> top, foot;
};

Border borderAt(const Mesh& mesh, float x) {
  Border b;
  for (const glm::vec3& v : mesh.vertices()) {
    if (std::abs(v.x - x) > 1e-3f) continue;
    auto t = b.top.emplace(v.z, v.y).first;
    t->second = std::max(t->second, v.y);
    auto f = b.foot.emplace(v.z, v.y).first;
    f->second = std::min(f->second, v.y);
  }
  return b;
}

// The border's surface height at z, between its vertices.
float heightAlong(const std::map<float, float>& line, float z) {
  auto hi = line.lower_bound(z - 1e-3f);
  if (hi == line.end()) return std::prev(hi)->second;
  if (hi == line.begin() || std::abs(hi->first - z) <= 1e-3f) return hi->second;
  auto lo = std::prev(hi);
  const float f = (z - lo->first) / (hi->first - lo->first);
  return lo->second + f * (hi->second - lo->second);
}

TEST(TerrainLodTest, CoarserGridsOfATileKeepItsCornersAndGrowTheirGap) {
  const std::shared_ptr<Mesh> tile = RenderAssets::mesh(tileSpec(0));
  ASSERT_TRUE(tile && tile->drawable());
  ASSERT_EQ(tile->lods().size(), 3u) << "every 2nd, 4th and 8th sample";
  EXPECT_EQ(tile->lodKind(), Mesh::LodKind::Surface);
  std::size_t triangles = tile->triangleCount();
  float error = 0.0f;
  for (const Mesh::Lod& lod : tile->lods()) {
    ASSERT_TRUE(lod.mesh && lod.mesh->drawable());
    EXPECT_LT(lod.mesh->triangleCount(), triangles);
    EXPECT_GT(lod.error, error);
    triangles = lod.mesh->triangleCount();
    error = lod.error;
    // The same ground: same footprint, texture corners and no vertex
    // higher than the full grid's highest.
    EXPECT_NEAR(lod.mesh->bounds().extents.x, tile->bounds().extents.x, 1e-3f);
    EXPECT_NEAR(lod.mesh->bounds().extents.z, tile->bounds().extents.z, 1e-3f);
    EXPECT_LE(lod.mesh->bounds().max().y, tile->bounds().max().y + 1e-4f);
  }

  // A flat heightfield loses nothing on a coarse grid: no gap.
  json flat = tileSpec(0);
  for (json& h : flat["heights"]) h = 1.5f;
  const std::shared_ptr<Mesh> level = RenderAssets::mesh(flat);
  ASSERT_FALSE(level->lods().empty());
  EXPECT_FLOAT_EQ(level->lods().back().error, 0.0f);
  EXPECT_LE(level->lods().back().mesh->triangleCount(), 2u * 2u * 2u + 4u * 2u * 2u * 2u)
      << "a 3 x 3 grid and its skirts";
}

TEST(TerrainLodTest, NeighbouringTilesAtAnyTwoLevelsLeaveNoSlit) {
  const std::shared_ptr<Mesh> west = RenderAssets::mesh(tileSpec(0));
  const std::shared_ptr<Mesh> east = RenderAssets::mesh(tileSpec(16));
  auto levels = [](const std::shared_ptr<Mesh>& m) {
    std::vector<const Mesh*> all = {m.get()};
    for (const Mesh::Lod& lod : m->lods()) all.push_back(lod.mesh.get());
    return all;
  };
  const float edge = 8.0f * kCell;  // the shared border, in each tile's own frame
  for (const Mesh* w : levels(west)) {
    for (const Mesh* e : levels(east)) {
      const Border wb = borderAt(*w, edge), eb = borderAt(*e, -edge);
      ASSERT_FALSE(wb.top.empty());
      ASSERT_FALSE(eb.top.empty());
      // Corners are kept at every level.
      EXPECT_NEAR(wb.top.begin()->second, eb.top.begin()->second, 1e-4f);
      EXPECT_NEAR(wb.top.rbegin()->second, eb.top.rbegin()->second, 1e-4f);
      // Wherever either border has a vertex, the other's surface or skirt
      // reaches that height: the lower surface is always under a skirt.
      for (const auto& [z, y] : wb.top) {
        const float other = heightAlong(eb.top, z);
        EXPECT_LE(heightAlong(wb.foot, z), other + 1e-4f) << "west skirt reaches the east surface at z " << z;
        EXPECT_LE(heightAlong(eb.foot, z), y + 1e-4f) << "east skirt reaches the west surface at z " << z;
      }
      for (const auto& [z, y] : eb.top) {
        EXPECT_LE(heightAlong(wb.foot, z), y + 1e-4f) << "west skirt reaches the east surface at z " << z;
        EXPECT_LE(heightAlong(eb.foot, z), heightAlong(wb.top, z) + 1e-4f) << z;
      }
    }
  }
}

TEST(TerrainLodTest, TerrainChunksDrawACoarserGridFartherAway) {
  TestWorld t;
  json scene = {{"objects",
                 {{{"name", "Eye"},
                   {"tag", "MainCamera"},
                   {"position", {0, 2, -70}},
                   {"components", {{{"type", "Camera"}, {"farClipPlane", 100000}}}}},
                  {{"name", "Tile"},
                   {"position", {0, 0, 0}},
                   {"components",
                    {{{"type", "MeshRenderer"}, {"mesh", tileSpec(0)}, {"static", true}, {"material", "#7fae5e"}}}}}}}};
  ASSERT_TRUE(t.loadSceneText(scene.dump())) << t.log.joined();
  MeshRenderer* tile = t.find("Tile")->getComponent<MeshRenderer>();
  StaticBatcher batcher;
  batcher.build({tile});
  ASSERT_EQ(batcher.batches().size(), 1u);
  const StaticBatcher::Batch& chunk = batcher.batches().front();
  ASSERT_EQ(chunk.levels.size(), 3u);
  EXPECT_EQ(chunk.farMesh, nullptr) << "no round shapes";
  for (std::size_t k = 0; k < chunk.levels.size(); ++k) {
    EXPECT_FLOAT_EQ(chunk.levels[k].error, tile->mesh->lods()[k].error);
  }

  // Standing at its edge, the full grid; ever coarser grids farther off,
  // within the pixel allowance; from very far the coarsest.
  Renderer* renderer = Renderer::of(&t.world());
  auto trianglesFrom = [&](float z) {
    t.find("Eye")->transform()->setPosition({0.0f, 2.0f, z});
    t.frame();
    return renderer->stats().triangles;
  };
  const long long near = trianglesFrom(-66.0f);
  EXPECT_EQ(near, static_cast<long long>(chunk.mesh->triangleCount()));
  const long long far = trianglesFrom(-50000.0f);
  EXPECT_EQ(far, static_cast<long long>(chunk.levels.back().mesh->triangleCount()));
  long long previous = near;
  for (float z : {-150.0f, -300.0f, -600.0f, -1200.0f, -2400.0f}) {
    const long long drawn = trianglesFrom(z);
    EXPECT_LE(drawn, previous) << z;
    previous = drawn;
  }
  EXPECT_LT(previous, near);
}

}  // namespace
}  // namespace fw::test
