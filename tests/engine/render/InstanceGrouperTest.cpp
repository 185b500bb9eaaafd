// Which draw items one instanced draw may take together, and the order the
// groups come in.
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/InstanceGrouper.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShapes.h"

namespace fw::test {
namespace {

DrawItem item(const Mesh* mesh, const Material* material, glm::vec3 at = glm::vec3(0.0f)) {
  DrawItem d;
  d.mesh = mesh;
  d.material = material;
  d.model = glm::translate(glm::mat4(1.0f), at);
  return d;
}

// Item indices of each group, in group order.
std::vector<std::vector<std::uint32_t>> groupsOf(const InstanceGrouper& g) {
  std::vector<std::vector<std::uint32_t>> out;
  for (const InstanceGrouper::Group& group : g.groups()) {
    out.emplace_back(g.members().begin() + static_cast<std::ptrdiff_t>(group.first),
                     g.members().begin() + static_cast<std::ptrdiff_t>(group.first + group.count));
  }
  return out;
}

TEST(InstanceGrouperTest, LitItemsGroupByMeshAndLookWithColourAndGlossPerInstance) {
  auto sphere = MeshShapes::sphere();
  auto box = MeshShapes::box();
  Material red, blue, glossy, tiled, culledOff, mirror("Mirror");
  red.color = Color(1, 0, 0);
  blue.color = Color(0, 0, 1);
  glossy.setFloat("_Glossiness", 0.9f);
  tiled.mainTextureScale = glm::vec2(2.0f);
  culledOff.cull = CullMode::Off;
  std::vector<DrawItem> items{
      item(sphere.get(), &red),        // 0
      item(box.get(), &red),           // 1: another mesh
      item(sphere.get(), &blue),       // 2: colour differs: same group as 0
      item(sphere.get(), &glossy),     // 3: gloss differs: same group as 0
      item(sphere.get(), &tiled),      // 4: tiling differs
      item(sphere.get(), &culledOff),  // 5: culling differs
      item(sphere.get(), &mirror),     // 6: a mirror: alone
      item(sphere.get(), &mirror),     // 7: alone too
      item(box.get(), &blue),          // 8: with 1
  };
  items.push_back(item(sphere.get(), &red));  // 9: mirrored: its own group
  items.back().model = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
  items.push_back(item(sphere.get(), &red));  // 10: receives no shadows: its own group
  items.back().receiveShadows = false;
  items.push_back(item(sphere.get(), &red, glm::vec3(5.0f)));  // 11: with 0

  InstanceGrouper g;
  g.groupLit(items);
  const std::vector<std::vector<std::uint32_t>> want{{0, 2, 3, 11}, {1, 8}, {4}, {5}, {6}, {7}, {9}, {10}};
  EXPECT_EQ(groupsOf(g), want);

  // Grouping again starts afresh; no items, no groups.
  g.groupLit({});
  EXPECT_TRUE(g.groups().empty());
  EXPECT_TRUE(g.members().empty());
}

TEST(InstanceGrouperTest, ShadowCastersGroupByMeshAndSubmeshAlone) {
  auto sphere = MeshShapes::sphere();
  auto box = MeshShapes::box();
  Material red, mirror("Mirror");
  std::vector<DrawItem> casters{item(sphere.get(), &red), item(box.get(), nullptr), item(sphere.get(), &mirror),
                                item(sphere.get(), nullptr), item(box.get(), &red)};
  casters.push_back(item(sphere.get(), &red));
  casters.back().subMesh = 1;
  casters.back().model = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f));
  InstanceGrouper g;
  g.groupCasters(casters);
  const std::vector<std::vector<std::uint32_t>> want{{0, 2, 3}, {1, 4}, {5}};
  EXPECT_EQ(groupsOf(g), want);
}

}  // namespace
}  // namespace fw::test
