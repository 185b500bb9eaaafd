// Mirrors in levels: the sea and the pools mirror (a pool can say it does
// not), and wet patches ("puddles") lie on the track as mirrors; bad puddle
// entries are refused with their position in the file.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TemplateLibrary.h"
#include "frontend/MirrorReflection.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelFile.h"

namespace fw::test {
namespace {

// Level texts are parsed and built, and the objects found by path are checked for being mirrors or
// plain surfaces. The returned vector owns everything, so a test keeps it in a variable for as
// long as it uses pointers found in it. A refused text fails the test and gives an empty vector,
// in which each lookup ends in null. Bad puddle entries skip the building and are checked on the
// parser's error alone.
std::vector<std::unique_ptr<GameObject>> build(const std::string& text) {
  registerComponents();
  LevelFile::Result r = LevelFile::parse(text, "mirrors.json");
  EXPECT_TRUE(r.ok()) << r.error;
  if (!r.ok()) return {};
  TemplateLibrary templates;
  return LevelBuilder::build(*r.spec, templates);
}

// The first part of the path picks the root and the rest is looked up below it:
// "Course/Water_1/Surface" finds the root Course, then "Water_1/Surface". The slash in the prefix
// stops a root from matching a longer name that merely begins the same way.
GameObject* find(const std::vector<std::unique_ptr<GameObject>>& roots, const std::string& path) {
  for (const auto& r : roots) {
    if (path == r->name()) return r.get();
    const std::string prefix = r->name() + "/";
    if (path.rfind(prefix, 0) == 0) {
      Transform* t = r->transform()->find(path.substr(prefix.size()));
      return t ? t->gameObject() : nullptr;
    }
  }
  return nullptr;
}

// A failed ASSERT leaves only this helper, so the calling test goes on. Component, material
// property and layer must all agree with the flag, which means a half-made mirror fails in either
// case.
void expectMirror(GameObject* o, bool mirror) {
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->getComponent<MirrorReflection>() != nullptr, mirror);
  auto* renderer = o->getComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sharedMaterial()->hasProperty("_ReflectionTex"), mirror);
  EXPECT_EQ(o->layer() == Layers::nameToLayer("Water"), mirror);
}

TEST(LevelMirrorsTest, TheSeaAndPoolsMirrorUnlessAPoolSaysNot) {
  auto sea = build(R"({"timeLimit": 30, "scenery": "sea", "track": [{"length": 40}]})");
  expectMirror(find(sea, "Scenery/Sea"), true);

  // The gaps lie at 10 to 14 and 24 to 28, and each pool fills one of them. Only the second pool
  // turns its mirror off, so the first shows the default.
  auto meadow = build(R"({"timeLimit": 30, "track": [{"length": 10}, {"length": 4, "gap": true}, {"length": 10},
      {"length": 4, "gap": true}, {"length": 10}],
    "course": [{"type": "water", "at": 10, "length": 4}, {"type": "water", "at": 24, "length": 4, "mirror": false}]})");
  expectMirror(find(meadow, "Course/Water_1/Surface"), true);
  expectMirror(find(meadow, "Course/Water_2/Surface"), false);
  expectMirror(find(meadow, "Scenery/Meadow"), false);
  EXPECT_EQ(find(meadow, "Puddles"), nullptr) << "no puddles asked for, no Puddles object";
}

TEST(LevelMirrorsTest, PuddlesLieOnTheTrackAsMirrors) {
  auto roots = build(R"({"timeLimit": 30, "track": [{"length": 20}, {"length": 20, "slope": 10}],
    "puddles": [{"at": 4, "length": 2, "width": 1.5, "offset": 0.5}, {"at": 28}]})");
  GameObject* flat = find(roots, "Puddles/Puddle_1");
  GameObject* slope = find(roots, "Puddles/Puddle_2");
  expectMirror(flat, true);
  expectMirror(slope, true);
  // On the surface, a few millimetres up, in the middle of its length.
  const glm::vec3 p = flat->transform()->position();
  EXPECT_NEAR(p.x, 0.5f, 1e-4f);
  // "at" is where the puddle begins, not its middle: from 4, with a length of 2, the centre is at
  // 5.
  EXPECT_NEAR(p.z, 5.0f, 1e-4f);
  EXPECT_GT(p.y, 0.0f);
  // It must lie above the track so the two surfaces do not share a plane, yet low enough to look
  // flat on it.
  EXPECT_LT(p.y, 0.02f);
  // On the climb it tilts with the track: its mirror faces the slope's normal.
  EXPECT_NEAR(glm::degrees(std::acos(slope->transform()->up().y)), 10.0f, 0.1f);
}

TEST(LevelMirrorsTest, BadPuddlesAreRefusedWithTheirPlace) {
  const std::string track = R"("track": [{"length": 20}, {"length": 5, "gap": true}, {"length": 20}])";
  struct Row {
    std::string text, error;
  };
  std::string many;
  // The loop includes kMaxPuddles itself and so writes one entry too many. With a limit of 8 that
  // is nine puddles, and the refused one is at position 8.
  for (std::size_t i = 0; i <= LevelFile::kMaxPuddles; ++i) many += std::string(i ? ", " : "") + R"({"at": 2})";
  // The gap runs from 20 to 25, so the puddle at 20 with a length of 3 lies wholly over it.
  const Row rows[] = {
      {R"({"timeLimit": 30, "puddles": {"at": 3}, )" + track + "}", "at /puddles: expected a list of puddles"},
      {R"({"timeLimit": 30, "puddles": [{"length": 2}], )" + track + "}", "at /puddles/0/at: expected the distance"},
      {R"({"timeLimit": 30, "puddles": [{"at": 2, "deep": 1}], )" + track + "}",
       "at /puddles/0/deep: expected one of the keys"},
      {R"({"timeLimit": 30, "puddles": [{"at": 20, "length": 3}], )" + track + "}",
       "at /puddles/0/at: expected a puddle on the track, not over a gap"},
      {R"({"timeLimit": 30, "puddles": [{"at": 2, "width": 0}], )" + track + "}",
       "at /puddles/0/width: expected a width"},
      {R"({"timeLimit": 30, "puddles": [)" + many + "], " + track + "}", "at /puddles/8: expected at most 8 puddles"},
  };
  for (const Row& row : rows) {
    // Only the beginning of the text is shown on a failure, enough to tell the rows apart.
    SCOPED_TRACE(row.text.substr(0, 90));
    LevelFile::Result r = LevelFile::parse(row.text, "bad.json");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find(row.error), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace fw::test
