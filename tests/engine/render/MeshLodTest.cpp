// Levels of detail of round shapes: coarser stand-ins the renderer draws
// where their facets stay within half a pixel of the full mesh's outline.
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

TEST(MeshLodTest, RoundShapesCarryCoarserLevelsAndBoxesNone) {
  for (const char* shape : {"sphere", "capsule", "cylinder", "cone", "torus"}) {
    SCOPED_TRACE(shape);
    std::shared_ptr<Mesh> full = RenderAssets::mesh(nlohmann::json{{"shape", shape}, {"radius", 0.25}});
    ASSERT_GE(full->lods().size(), 2u);
    std::size_t triangles = full->triangleCount();
    float error = full->outlineError();
    EXPECT_GT(error, 0.0f);
    for (const Mesh::Lod& lod : full->lods()) {
      EXPECT_LT(lod.mesh->triangleCount(), triangles) << "each level is coarser";
      EXPECT_GE(lod.error, error);
      EXPECT_LT(lod.error, 0.25f) << "an outline error within the radius";
      EXPECT_EQ(lod.mesh->subMeshCount(), full->subMeshCount());
      triangles = lod.mesh->triangleCount();
      error = lod.error;
    }
    // Big on screen: the full mesh; a few pixels: the coarsest level.
    EXPECT_EQ(&full->detailFor(1e4f), full.get());
    EXPECT_EQ(&full->detailFor(0.01f), full->lods().back().mesh.get());
    // Just within half a pixel of the first level, and just beyond.
    const float gap = full->lods().front().error - full->outlineError();
    EXPECT_EQ(&full->detailFor(0.99f * Mesh::kMaxOutlineErrorPixels / gap), full->lods().front().mesh.get());
    EXPECT_EQ(&full->detailFor(1.01f * Mesh::kMaxOutlineErrorPixels / gap), full.get());
  }
  EXPECT_TRUE(RenderAssets::mesh(nlohmann::json{{"shape", "box"}})->lods().empty());
}

TEST(MeshLodTest, AnEditedMeshDropsItsLevels) {
  // A copy of its own: edits must not reach the shared, cached one.
  std::shared_ptr<Mesh> cached = RenderAssets::mesh(nlohmann::json{{"shape", "sphere"}});
  Mesh copy(*cached);
  EXPECT_TRUE(copy.lods().empty()) << "a copy starts without levels";
  ASSERT_FALSE(cached->lods().empty());
  auto edited = std::make_shared<Mesh>();
  edited->setLods(0.01f, cached->lods());
  edited->setVertices(cached->vertices());
  EXPECT_TRUE(edited->lods().empty());
  EXPECT_EQ(&edited->detailFor(0.01f), edited.get());
}

TEST(MeshLodTest, TheRendererDrawsAFarSphereFromItsCoarsestLevel) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "farClipPlane": 1000}]},
    {"name": "Ball", "position": [0, 0, 3], "components": [{"type": "MeshRenderer", "mesh": {"shape": "sphere"}}]}]})"))
      << t.log.joined();
  Renderer* renderer = Renderer::of(&t.world());
  auto* ball = t.find("Ball")->getComponent<MeshRenderer>();
  t.frame();
  EXPECT_EQ(renderer->stats().triangles, static_cast<long long>(ball->mesh->triangleCount())) << "near: all of it";
  t.find("Ball")->transform()->setPosition({0.0f, 0.0f, 300.0f});
  t.frame();
  EXPECT_EQ(renderer->stats().triangles, static_cast<long long>(ball->mesh->lods().back().mesh->triangleCount()));
  // Scaled up 100 times, it is as big on screen as it was near.
  t.find("Ball")->transform()->setLocalScale(glm::vec3(100.0f));
  t.frame();
  EXPECT_EQ(renderer->stats().triangles, static_cast<long long>(ball->mesh->triangleCount()));
}

}  // namespace
}  // namespace fw::test
