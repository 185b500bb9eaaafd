// Static batching: which renderers merge into which chunk, the baked world
// vertices, and what the renderer draws and culls once they are merged.
#include <iterator>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatcher.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// A camera at z = -10 looking along +z. Near it: two red static boxes (the
// second tiled and turned), a blue static box, a moving red box, a
// transparent static box; far behind the camera (another chunk): a red
// static box.
const char* kScene = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "RedA", "position": [1, 0, 0],
   "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": "#cc3333"}, "static": true}]},
  {"name": "RedB", "position": [3, 0, 3], "rotation": [0, 90, 0],
   "components": [{"type": "MeshRenderer", "mesh": "box", "static": true,
                   "material": {"color": "#cc3333", "tiling": [4, 2]}}]},
  {"name": "Blue", "position": [0, 2, 0],
   "components": [{"type": "MeshRenderer", "mesh": "box", "material": "#3333cc", "static": true}]},
  {"name": "Mover", "position": [0, -2, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "material": "#cc3333"}]},
  {"name": "Glass", "position": [2, 2, 0],
   "components": [{"type": "MeshRenderer", "mesh": "box", "static": true,
                   "material": {"color": "#cc3333", "blend": "alpha"}}]},
  {"name": "FarRed", "position": [0, 0, -200],
   "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": "#cc3333"}, "static": true}]}
]})";

struct BatchWorld {
  TestWorld t;
  Renderer* renderer = nullptr;
  BatchWorld() {
    EXPECT_TRUE(t.loadSceneText(kScene)) << t.log.joined();
    renderer = Renderer::of(&t.world());
  }
  MeshRenderer* mr(const char* name) { return t.find(name)->getComponent<MeshRenderer>(); }
  std::vector<MeshRenderer*> all() {
    std::vector<MeshRenderer*> list;
    for (const char* n : {"RedA", "RedB", "Blue", "Mover", "Glass", "FarRed"}) list.push_back(mr(n));
    return list;
  }
};

const StaticBatcher::Batch* batchOf(const StaticBatcher& b, const MeshRenderer* r) {
  for (const StaticBatcher::Batch& batch : b.batches()) {
    for (HandleId id : batch.sources) {
      if (id == r->handle()) return &batch;
    }
  }
  return nullptr;
}

TEST(StaticBatcherTest, MergesOnlyStaticOpaqueRenderersByLookAndChunk) {
  BatchWorld w;
  StaticBatcher b;
  b.build(w.all());
  ASSERT_EQ(b.batches().size(), 3u) << "red near, blue near, red far";
  const StaticBatcher::Batch* red = batchOf(b, w.mr("RedA"));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red, batchOf(b, w.mr("RedB"))) << "tiling alone does not split a look";
  EXPECT_EQ(red->sources.size(), 2u);
  EXPECT_NE(batchOf(b, w.mr("Blue")), red);
  EXPECT_NE(batchOf(b, w.mr("FarRed")), red) << "another chunk";
  EXPECT_EQ(batchOf(b, w.mr("Mover")), nullptr) << "not static";
  EXPECT_EQ(batchOf(b, w.mr("Glass")), nullptr) << "transparent stays per object";

  // World-space vertices, turned normals, tiling in the uv.
  const Mesh& source = *w.mr("RedB")->mesh;
  const Mesh& merged = *red->mesh;
  ASSERT_EQ(merged.vertexCount(), 2 * source.vertexCount());
  EXPECT_EQ(merged.triangleCount(), 2 * source.triangleCount());
  const std::size_t n = source.vertexCount();
  const glm::mat4 model = w.mr("RedB")->transform()->localToWorldMatrix();
  for (std::size_t k = 0; k < n; ++k) {
    const glm::vec3 p = glm::vec3(model * glm::vec4(source.vertices()[k], 1.0f));
    EXPECT_LT(glm::length(merged.vertices()[n + k] - p), 1e-5f);
    const glm::vec3 normal = glm::mat3(model) * source.normals()[k];
    EXPECT_LT(glm::length(merged.normals()[n + k] - normal), 1e-5f);
    EXPECT_LT(glm::length(merged.uv()[n + k] - source.uv()[k] * glm::vec2(4, 2)), 1e-6f);
  }
  EXPECT_EQ(red->material->mainTextureScale, glm::vec2(1.0f));
  EXPECT_NEAR(red->bounds.center.x, 2.0f, 1e-5f);

  // A source that moves asks for a rebuild.
  EXPECT_FALSE(b.sourceMoved());
  w.mr("RedB")->transform()->setPosition({3, 1, 3});
  EXPECT_TRUE(b.sourceMoved());
}

TEST(StaticBatcherTest, RendererDrawsChunksInViewAndDropsADeactivatedSource) {
  BatchWorld w;
  w.t.frame(1);
  // In view: the red chunk, the blue chunk, the mover and the glass; the far
  // red chunk is behind the camera.
  EXPECT_EQ(w.renderer->stats().drawCalls, 4);
  EXPECT_TRUE(w.mr("RedA")->isVisible()) << "a batched source counts as drawn with its chunk";
  EXPECT_FALSE(w.mr("FarRed")->isVisible());

  // Deactivating a static object takes its part out of the batch.
  MeshRenderer* redA = w.mr("RedA");
  MeshRenderer* redB = w.mr("RedB");
  GameObject* blue = w.t.find("Blue");
  redA->gameObject()->setActive(false);
  w.t.frame(1);
  EXPECT_EQ(w.renderer->stats().drawCalls, 4);
  EXPECT_FALSE(redA->isVisible());
  EXPECT_TRUE(redB->isVisible());
  blue->setActive(false);
  w.t.frame(1);
  EXPECT_EQ(w.renderer->stats().drawCalls, 3) << "the blue chunk is gone";
  redA->gameObject()->setActive(true);
  w.t.frame(1);
  EXPECT_TRUE(redA->isVisible()) << "reactivated: merged again";
}

// A chunk with round shapes gets a far mesh of their coarser levels, drawn
// once the chunk is so far that the coarser outline stays within half a pixel.
TEST(StaticBatcherTest, ChunksWithRoundShapesDrawTheirFarMeshFarAway) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Eye", "tag": "MainCamera", "position": [50, 1, 50], "components": [{"type": "Camera", "farClipPlane": 20000}]},
    {"name": "Post", "position": [50, 0, 60],
     "components": [{"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.1, "height": 2}, "static": true,
                     "material": "#cc3333"}]},
    {"name": "Ball", "position": [52, 0, 60],
     "components": [{"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.3}, "static": true,
                     "material": "#cc3333"}]},
    {"name": "Crate", "position": [50, 0, 160],
     "components": [{"type": "MeshRenderer", "mesh": "box", "static": true, "material": "#cc3333"}]}]})"))
      << t.log.joined();
  Renderer* renderer = Renderer::of(&t.world());
  std::vector<MeshRenderer*> sources;
  for (const char* n : {"Post", "Ball", "Crate"}) sources.push_back(t.find(n)->getComponent<MeshRenderer>());
  StaticBatcher batcher;
  batcher.build(sources);
  const StaticBatcher::Batch* round = batchOf(batcher, sources[0]);
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(round, batchOf(batcher, sources[1]));
  ASSERT_NE(round->farMesh, nullptr);
  EXPECT_LT(round->farMesh->triangleCount(), round->mesh->triangleCount());
  EXPECT_GT(round->farError, 0.0f);
  EXPECT_LE(round->farError, StaticBatcher::kFarError);
  const StaticBatcher::Batch* boxes = batchOf(batcher, sources[2]);
  ASSERT_NE(boxes, nullptr);
  EXPECT_EQ(boxes->farMesh, nullptr) << "nothing round: no far mesh";

  // Farther meshes: coarser still, within their larger bounds.
  ASSERT_FALSE(round->levels.empty());
  std::size_t triangles = round->farMesh->triangleCount();
  float error = round->farError;
  for (const StaticBatcher::Lod& level : round->levels) {
    EXPECT_LT(level.mesh->triangleCount(), triangles);
    EXPECT_GT(level.error, error);
    EXPECT_LE(level.error, StaticBatcher::kFartherErrors[std::size(StaticBatcher::kFartherErrors) - 1]);
    triangles = level.mesh->triangleCount();
    error = level.error;
  }
  EXPECT_TRUE(boxes->levels.empty());

  // The renderer's own chunks: near, the full mesh; 60 m away, the far one
  // (its 3 cm within half a pixel, the next mesh's not); 10 km away, the farthest.
  auto trianglesFrom = [&](const glm::vec3& eye) {
    t.find("Eye")->transform()->setPosition(eye);
    t.frame();
    return renderer->stats().triangles;
  };
  const long long boxTriangles = static_cast<long long>(boxes->mesh->triangleCount());
  EXPECT_EQ(trianglesFrom({50.0f, 1.0f, 50.0f}), static_cast<long long>(round->mesh->triangleCount()) + boxTriangles);
  EXPECT_EQ(trianglesFrom({51.0f, 1.0f, 0.0f}), static_cast<long long>(round->farMesh->triangleCount()) + boxTriangles);
  EXPECT_EQ(trianglesFrom({51.0f, 1.0f, -9940.0f}),
            static_cast<long long>(round->levels.back().mesh->triangleCount()) + boxTriangles);
}

}  // namespace
}  // namespace fw::test
