// Planar mirrors, headless: the reflection cameras (one per viewer, named
// after both, dropped with their viewer), the shared texture and its size,
// the oblique clip at the mirror plane, no recursion between two facing
// mirrors, nothing drawn for a viewer behind the mirror, and the render
// state put back after every render.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "frontend/MirrorReflection.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// A floor mirror at y = 0 facing up, a box above it, and two cameras above
// looking down at it at an angle.
const char* const kScene = R"({"objects": [
  {"name": "Floor", "components": [
    {"type": "MeshRenderer", "mesh": {"shape": "plane", "size": [20, 20]},
     "material": {"shader": "Mirror", "color": "#203040"}},
    {"type": "MirrorReflection"}]},
  {"name": "Box", "position": [0, 1, 4], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "CamA", "position": [0, 3, -6], "rotation": [20, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "CamB", "position": [2, 4, -6], "rotation": [25, 0, 0], "components": [{"type": "Camera", "depth": 1}]}
]})";

struct MirrorScene {
  MirrorScene() {
    EXPECT_TRUE(t.loadSceneText(kScene)) << t.log.joined();
    mirror = t.find("Floor")->getComponent<MirrorReflection>();
  }
  Camera* camera(const char* name) { return t.find(name)->getComponent<Camera>(); }
  GameObject* reflectionObject(const Camera& viewer) {
    for (const MirrorReflection::CameraPair& p : mirror->m_ReflectionCameras) {
      if (p.viewer == viewer.handle()) return p.reflection ? p.reflection->gameObject() : nullptr;
    }
    return nullptr;
  }
  TestWorld t;
  MirrorReflection* mirror = nullptr;
};

TEST(MirrorReflectionTest, OneReflectionCameraPerViewerAndOneSharedTexture) {
  MirrorScene s;
  Camera* a = s.camera("CamA");
  Camera* b = s.camera("CamB");
  s.t.frame(3);
  ASSERT_EQ(s.mirror->m_ReflectionCameras.size(), 2u) << "reused frame after frame";
  GameObject* ra = s.reflectionObject(*a);
  GameObject* rb = s.reflectionObject(*b);
  ASSERT_NE(ra, nullptr);
  ASSERT_NE(rb, nullptr);
  const std::string id = std::to_string(s.mirror->handle().slot);
  EXPECT_EQ(ra->name(), "Mirror Refl Camera id" + id + " for " + std::to_string(a->handle().slot));
  EXPECT_EQ(rb->name(), "Mirror Refl Camera id" + id + " for " + std::to_string(b->handle().slot));
  EXPECT_FALSE(ra->getComponent<Camera>()->enabled()) << "draws only when told to";
  EXPECT_EQ(ra->getComponent<Camera>()->targetTexture, s.mirror->m_ReflectionTexture);
  EXPECT_EQ(rb->getComponent<Camera>()->targetTexture, s.mirror->m_ReflectionTexture);
  auto material = s.t.find("Floor")->getComponent<MeshRenderer>()->sharedMaterial();
  EXPECT_EQ(material->getTexture("_ReflectionTex"), s.mirror->m_ReflectionTexture);
  EXPECT_EQ(s.mirror->reflectionRenders(), 6) << "one render per viewer per frame";
  EXPECT_EQ(ra->getComponent<Camera>()->cullingMask & MirrorReflection::kNeverReflectedLayerBit, 0u);

  // The viewer goes: its reflection camera goes on the next render.
  const Ref<GameObject> raRef(ra);
  s.t.world().destroy(a->gameObject());
  s.t.frame(2);
  EXPECT_EQ(s.mirror->m_ReflectionCameras.size(), 1u);
  EXPECT_FALSE(raRef);
  EXPECT_NE(s.reflectionObject(*b), nullptr);

  // Destroyed by someone else: made again on its next use.
  s.t.world().destroy(rb);
  s.t.frame(2);
  ASSERT_NE(s.reflectionObject(*b), nullptr);
  EXPECT_EQ(s.mirror->m_ReflectionCameras.size(), 1u);

  // Disabled: texture and cameras go, the material draws plain; enabled: rebuilt.
  const Ref<GameObject> rbRef(s.reflectionObject(*b));
  s.mirror->setEnabled(false);
  s.t.frame();
  EXPECT_FALSE(s.mirror->m_ReflectionTexture);
  EXPECT_TRUE(s.mirror->m_ReflectionCameras.empty());
  EXPECT_FALSE(rbRef);
  EXPECT_EQ(material->getTexture("_ReflectionTex"), nullptr);
  s.mirror->setEnabled(true);
  s.t.frame();
  EXPECT_TRUE(s.mirror->m_ReflectionTexture);
  EXPECT_EQ(s.mirror->m_ReflectionCameras.size(), 1u);
}

TEST(MirrorReflectionTest, TextureSizeFollowsTheSettingUnderTheQualityCap) {
  MirrorScene s;
  struct Row {
    int asked, cap, made;
  };
  const int before = QualitySettings::reflectionTextureSize;
  for (Row row : {Row{256, 1024, 256}, Row{512, 1024, 512}, Row{512, 128, 128}, Row{0, 1024, 1}, Row{-5, 1024, 1},
                  Row{100000, 100000, RenderTexture::kMaxSize}, Row{256, 0, 1}}) {
    SCOPED_TRACE(std::to_string(row.asked) + " under " + std::to_string(row.cap));
    QualitySettings::reflectionTextureSize = row.cap;
    s.mirror->m_TextureSize = row.asked;
    const auto old = s.mirror->m_ReflectionTexture;
    s.t.frame();
    ASSERT_TRUE(s.mirror->m_ReflectionTexture);
    EXPECT_EQ(s.mirror->m_ReflectionTexture->width(), row.made);
    EXPECT_EQ(s.mirror->m_ReflectionTexture->height(), row.made);
    if (old && old->width() != row.made) {
      EXPECT_NE(old, s.mirror->m_ReflectionTexture) << "replaced";
    }
  }
  QualitySettings::reflectionTextureSize = before;
}

// Every second frame with an interval of 2 (a software rasteriser's
// default); a new texture is drawn at once.
TEST(MirrorReflectionTest, TheReflectionIntervalSkipsFramesButNotANewTexture) {
  MirrorScene s;
  s.t.find("CamB")->setActive(false);
  QualitySettings::reflectionInterval = 2;
  const int before = s.mirror->reflectionRenders();
  s.t.frame(6);
  EXPECT_EQ(s.mirror->reflectionRenders() - before, 3);
  s.mirror->m_TextureSize = 128;
  const int atChange = s.mirror->reflectionRenders();
  s.t.frame();
  EXPECT_EQ(s.mirror->reflectionRenders() - atChange, 1);
  EXPECT_EQ(s.mirror->m_ReflectionTexture->width(), 128);
  QualitySettings::reset();
}

// What lies below the mirror plane, or less than the clip offset above it,
// falls outside the reflection camera's near plane; what is above stays in,
// seen where its mirror image lies for the viewer.
TEST(MirrorReflectionTest, TheObliqueNearPlaneCutsAtTheMirror) {
  MirrorScene s;
  s.t.frame();
  Camera* viewer = s.camera("CamA");
  Camera& refl = *s.reflectionObject(*viewer)->getComponent<Camera>();
  const glm::mat4 vp = refl.projectionMatrix() * refl.worldToCameraMatrix();
  auto clipped = [&](glm::vec3 p) {
    const glm::vec4 c = vp * glm::vec4(p, 1.0f);
    return c.z < -c.w;  // in front of the near plane
  };
  struct Row {
    const char* what;
    glm::vec3 point;
    bool cut;
  };
  const Row rows[] = {
      {"above the floor", {0, 1, 4}, false},           {"well above", {1, 3, 6}, false},
      {"below the floor", {0, -1, 4}, true},           {"just below", {0, -0.01f, 2}, true},
      {"within the clip offset", {0, 0.03f, 2}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(clipped(row.point), row.cut);
  }
  // The reflected view sees a point where the viewer sees its mirror image
  // (about the plane pushed up by the clip offset).
  const float lift = 2.0f * s.mirror->m_ClipPlaneOffset;
  const glm::vec4 seen = vp * glm::vec4(0, 1, 4, 1);
  const glm::vec4 image = viewer->projectionMatrix() * viewer->worldToCameraMatrix() * glm::vec4(0, -1 + lift, 4, 1);
  EXPECT_NEAR(seen.x / seen.w, image.x / image.w, 1e-4f);
  EXPECT_NEAR(seen.y / seen.w, image.y / image.w, 1e-4f);
}

TEST(MirrorReflectionTest, AViewerBehindTheMirrorGetsNothingDrawn) {
  MirrorScene s;
  s.t.find("CamB")->setActive(false);
  s.t.find("CamA")->transform()->setPositionAndRotation({0, -3, -6}, glm::quat(1, 0, 0, 0));
  s.t.frame(2);
  EXPECT_EQ(s.mirror->reflectionRenders(), 0);
  EXPECT_TRUE(s.mirror->m_ReflectionCameras.empty());
}

// Two mirrors facing each other (walls at x = ±3) and a camera between:
// each draws its reflection once per frame, and while one draws, the other
// (seen in it) keeps its texture as it is. Afterwards every switch is back.
TEST(MirrorReflectionTest, FacingMirrorsDoNotRecurseAndTheRenderStateComesBack) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Left", "position": [-3, 0, 0], "rotation": [0, 0, -90], "components": [
      {"type": "MeshRenderer", "mesh": {"shape": "plane", "size": [20, 20]}, "material": {"shader": "Mirror"}},
      {"type": "MirrorReflection"}]},
    {"name": "Right", "position": [3, 0, 0], "rotation": [0, 0, 90], "components": [
      {"type": "MeshRenderer", "mesh": {"shape": "plane", "size": [20, 20]}, "material": {"shader": "Mirror"}},
      {"type": "MirrorReflection"}]},
    {"name": "Cam", "position": [0, 0, -8], "components": [{"type": "Camera", "fieldOfView": 90}]}]})"))
      << t.log.joined();
  auto* left = t.find("Left")->getComponent<MirrorReflection>();
  auto* right = t.find("Right")->getComponent<MirrorReflection>();
  ASSERT_GT(left->transform()->up().x, 0.9f) << "the left wall faces right";
  ASSERT_LT(right->transform()->up().x, -0.9f);
  QualitySettings::pixelLightCount = 3;
  t.frame(4);
  EXPECT_EQ(left->reflectionRenders(), 4);
  EXPECT_EQ(right->reflectionRenders(), 4);
  EXPECT_EQ(left->m_ReflectionCameras.size(), 1u) << "no reflection camera of a reflection camera";
  EXPECT_EQ(right->m_ReflectionCameras.size(), 1u);
  EXPECT_FALSE(MirrorReflection::s_InsideRendering);
  EXPECT_FALSE(Renderer::invertCulling());
  EXPECT_EQ(QualitySettings::pixelLightCount, 3);
  EXPECT_FALSE(t.log.contains("nested")) << t.log.joined();
  QualitySettings::reset();
}

}  // namespace
}  // namespace fw::test
