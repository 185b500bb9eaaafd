// The renderer's frame on the null backend: which cameras draw, in which
// order, what they see, the render hooks, and that nothing touches the GPU.
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderProbe.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// Two cameras looking along +z from z = −10 ("Front", depth 0) and from the
// side ("Side", depth −1, so it draws first), a probed box at the origin on
// layer 0 and a probed box on layer 4 ("Water").
const char* kScene = R"({"objects": [
  {"name": "Front", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Side", "position": [-10, 0, 0], "rotation": [0, 90, 0], "components": [{"type": "Camera", "depth": -1}]},
  {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "box", "material": "#cc3333"}, {"type": "RenderProbe"}]},
  {"name": "WaterBox", "layer": "Water", "position": [0, 2, 0],
   "components": [{"type": "MeshRenderer", "mesh": "box"}, {"type": "RenderProbe"}]}
]})";

// Loads a scene and keeps a pointer to the renderer of the world in t, which this struct does not
// delete. No frame is run here, so each test calls t.frame() itself once it has set up its cameras
// and hooks.
struct RenderWorld {
  TestWorld t;
  Renderer* renderer = nullptr;
  explicit RenderWorld(const char* scene = kScene) {
    // Has to come before the load, because the scene names RenderProbe as a component type and the
    // loader must be able to look it up.
    registerRenderTestComponents();
    EXPECT_TRUE(t.loadSceneText(scene)) << t.log.joined();
    renderer = Renderer::of(&t.world());
  }
  // The name must belong to an object in the loaded scene, since the result of find() is used
  // directly. The same holds for camera().
  RenderProbe* probe(const char* name) { return t.find(name)->getComponent<RenderProbe>(); }
  Camera* camera(const char* name) { return t.find(name)->getComponent<Camera>(); }
};

TEST(RendererTest, HeadlessRunsUseTheNullBackendAndNeverUpload) {
  RenderWorld w;
  ASSERT_NE(w.renderer, nullptr);
  EXPECT_FALSE(w.renderer->drawsPixels());
  // Gives Front a render texture, so that the checks below can show it is never created on the GPU
  // even though a camera draws into it.
  w.camera("Front")->targetTexture = std::make_shared<RenderTexture>(64, 64);
  w.t.frame(3);
  // The stats describe one frame, not a running sum: three frames with two cameras still give 2,
  // not 6.
  EXPECT_EQ(w.renderer->stats().cameraPasses, 2);
  EXPECT_GT(w.renderer->stats().drawCalls, 0);
  auto* mr = w.t.find("Box")->getComponent<MeshRenderer>();
  // Visibility comes from culling, which runs on the null backend as well, so it is known even
  // though no pixels are drawn.
  EXPECT_TRUE(mr->isVisible());
  EXPECT_FALSE(mr->mesh->gpu().uploaded()) << "no GL upload in a headless run";
  EXPECT_FALSE(w.camera("Front")->targetTexture->isCreated());
  EXPECT_TRUE(w.renderer->readPixels(*w.camera("Front")->targetTexture).empty());
}

TEST(RendererTest, HooksRunOncePerVisibleObjectPerCameraInDepthOrder) {
  RenderWorld w;
  RenderProbe* box = w.probe("Box");
  RenderProbe* water = w.probe("WaterBox");
  // Emptied before each frame under test, so that the lists hold the hooks of that frame alone.
  box->seenBy.clear();
  water->seenBy.clear();
  w.t.frame();
  EXPECT_EQ(box->seenBy, (std::vector<std::string>{"Side", "Front"})) << "lower depth renders first";
  EXPECT_EQ(water->seenBy, (std::vector<std::string>{"Side", "Front"}));

  // Layer 4 left out of one camera's mask; an object moved behind the other.
  w.camera("Front")->cullingMask = ~(1u << 4);
  // This is 10 m behind Front. From Side, at x −10 looking along +x, it is 10 m ahead and 20 m to
  // one side, about 63° off the view direction. The water box has not moved, so Side still sees it
  // while Front's mask leaves it out.
  w.t.find("Box")->transform()->setPosition({0, 0, -20});
  box->seenBy.clear();
  water->seenBy.clear();
  w.t.frame();
  EXPECT_EQ(box->seenBy, std::vector<std::string>{}) << "behind Front, and out of Side's view";
  EXPECT_EQ(water->seenBy, std::vector<std::string>{"Side"});

  // A disabled renderer is not seen; a disabled component is not called.
  w.t.find("Box")->transform()->setPosition({0, 0, 0});
  w.t.find("Box")->getComponent<MeshRenderer>()->setEnabled(false);
  water->setEnabled(false);
  box->seenBy.clear();
  water->seenBy.clear();
  w.t.frame();
  EXPECT_TRUE(box->seenBy.empty());
  EXPECT_TRUE(water->seenBy.empty());
  EXPECT_FALSE(w.t.find("Box")->getComponent<MeshRenderer>()->isVisible());
}

TEST(RendererTest, AnObjectWithTwoRenderersIsHookedOncePerCamera) {
  RenderWorld w(R"({"objects": [
    {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Both", "components": [{"type": "MeshRenderer", "mesh": "sphere"},
      {"type": "ParticleSystem", "rateOverTime": 100, "startSpeed": 0}, {"type": "RenderProbe"}]}]})");
  // Gives the particle system time to emit. Without live particles only the mesh might count as
  // visible, and the check would not cover two renderers on one object. Speed 0 keeps the
  // particles at the object, in view.
  w.t.frame(3);
  w.probe("Both")->seenBy.clear();
  w.t.frame();
  EXPECT_EQ(w.probe("Both")->seenBy.size(), 1u);
  EXPECT_GT(w.renderer->stats().particles, 0);
}

TEST(RendererTest, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
  RenderWorld w;
  w.probe("Box")->throwInHook = true;
  w.t.frame(3);
  // The hook throws for both cameras, so up to six times in three frames, yet only one line may
  // reach the log.
  EXPECT_EQ(w.t.log.count("probe broke", "GAME"), 1) << w.t.log.joined();
  EXPECT_TRUE(w.t.log.contains("onWillRenderObject"));
  EXPECT_EQ(w.renderer->stats().cameraPasses, 2) << "both cameras still drew";
}

TEST(RendererTest, AHookCanRenderAnotherCameraIntoATexture) {
  // The mirror pattern: while "Front" is about to draw the box, the box's
  // hook renders a disabled camera into a texture, once (a guard stops the
  // reflection camera's own hook from rendering again).
  RenderWorld w;
  GameObject* reflectionObject = w.t.world().createObject("Reflection");
  reflectionObject->transform()->setPosition({0, 0, 10});
  reflectionObject->transform()->setEulerAngles({0, 180, 0});
  auto* reflection = reflectionObject->addComponent<Camera>();
  // Disabled, so the frame does not draw this camera by itself. It draws only when the hook calls
  // render(), which works on a disabled camera.
  reflection->setEnabled(false);
  reflection->targetTexture = std::make_shared<RenderTexture>(128, 128, 16);
  bool inside = false;
  std::vector<std::string> currentAfterRender;
  RenderProbe* box = w.probe("Box");
  box->onHook = [&] {
    if (inside || Camera::current() == reflection) return;
    inside = true;
    // Noted before render(), which makes the reflection camera current. The outer camera must be
    // current again afterwards, because the hooks still to come in its pass read
    // Camera::current().
    Camera* viewer = Camera::current();
    reflection->render();
    currentAfterRender.push_back(Camera::current() == viewer ? "restored" : "lost");
    inside = false;
  };
  w.t.frame();  // the new object becomes active
  box->seenBy.clear();
  currentAfterRender.clear();
  w.t.frame();
  // The probe records the camera's name before it calls onHook, so each outer camera comes just
  // ahead of the reflection pass it sets off.
  EXPECT_EQ(box->seenBy, (std::vector<std::string>{"Side", "Reflection", "Front", "Reflection"}));
  EXPECT_EQ(currentAfterRender, (std::vector<std::string>{"restored", "restored"}));
  // Nested passes are counted too: Side and Front, plus one reflection pass inside each.
  EXPECT_EQ(w.renderer->stats().cameraPasses, 4);
}

TEST(RendererTest, RunawayNestedRendersStopWithAWarning) {
  RenderWorld w;
  Camera* front = w.camera("Front");
  // Unlike the mirror hook this one has no guard, and Front sees the box, so each render would
  // start another until the stack ran out. The renderer has to cut the chain. Side's pass starts
  // one chain and Front's another, but only one warning is wanted.
  w.probe("Box")->onHook = [front] { front->render(); };  // renders itself, again and again
  w.t.frame();
  EXPECT_TRUE(w.t.log.contains("nested", "RENDER")) << w.t.log.joined();
  EXPECT_EQ(w.t.log.count("nested", "RENDER"), 1);
}

TEST(RendererTest, BrokenMeshesAreReportedNotDrawn) {
  RenderWorld w;
  auto mesh = std::make_shared<Mesh>("bent");
  mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Three vertices allow indices 0 to 2, so 9 points past the end of the vertex list.
  mesh->setTriangles({0, 1, 9});
  auto* mr = w.t.find("Box")->getComponent<MeshRenderer>();
  mr->mesh = mesh;
  w.t.frame(2);
  // Two cameras meet the broken mesh in two frames, but it is reported just once.
  EXPECT_EQ(w.t.log.count("index 9 past", "GAME"), 1) << w.t.log.joined();
  EXPECT_EQ(w.renderer->stats().drawCalls, 2) << "only the water box, once per camera";
}

TEST(RendererTest, MaterialsFromSceneFields) {
  RenderWorld w(R"({"objects": [{"name": "Thing", "components": [{"type": "MeshRenderer", "mesh": "box",
    "materials": ["#336699", {"shader": "Mirror", "color": [1, 1, 1, 0.5], "reflectivity": 0.3,
      "texture": {"procedural": "checker", "size": 16, "cells": 2}, "tiling": [4, 2]}]}]},
    {"name": "Plain", "components": [{"type": "MeshRenderer", "mesh": "box", "material": [0.2, 0.4, 0.6]}]}]})");
  auto* mr = w.t.find("Thing")->getComponent<MeshRenderer>();
  ASSERT_EQ(mr->sharedMaterials.size(), 2u);
  // Hex colours are bytes divided by 255 with no gamma conversion: 0x99 is 153, so blue is 0.6.
  EXPECT_NEAR(mr->sharedMaterials[0]->color.b, 0x99 / 255.0f, 1e-5f);
  const Material& mirror = *mr->sharedMaterials[1];
  EXPECT_EQ(mirror.shader().name(), "Mirror");
  EXPECT_TRUE(mirror.hasProperty("_ReflectionTex"));
  // The properties a material has depend on its shader, and the plain colour entry does not use
  // Mirror.
  EXPECT_FALSE(mr->sharedMaterials[0]->hasProperty("_ReflectionTex"));
  // The scene gives no blend mode. It follows from the colour's alpha of 0.5.
  EXPECT_EQ(mirror.blend, BlendMode::Alpha) << "a see-through colour blends";
  EXPECT_FLOAT_EQ(mirror.getFloat("_Reflectivity"), 0.3f);
  EXPECT_EQ(mirror.mainTextureScale, glm::vec2(4, 2));
  ASSERT_NE(mirror.mainTexture, nullptr);
  EXPECT_EQ(mirror.mainTexture->width(), 16);
  auto* plain = w.t.find("Plain")->getComponent<MeshRenderer>();
  ASSERT_EQ(plain->sharedMaterials.size(), 1u) << "[r, g, b] is one colour, not three materials";
  EXPECT_NEAR(plain->sharedMaterials[0]->color.g, 0.4f, 1e-6f);

  auto texture = std::make_shared<RenderTexture>(32, 32);
  mr->sharedMaterials[1]->setTexture("_ReflectionTex", texture);
  EXPECT_EQ(mr->sharedMaterials[1]->getTexture("_ReflectionTex"), texture);

  // material() gives the renderer its own copy, once.
  std::shared_ptr<Material> shared = mr->sharedMaterial();
  // The shared material is fetched first, so that there is something to compare the copy with. A
  // second call must return the same copy, or changes made through an earlier one would be lost.
  std::shared_ptr<Material> own = mr->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(mr->material(), own);
  own->color = Color::black();
  EXPECT_NE(shared->color, Color::black());

  // An unknown shader name fails the whole load. The expected message spells out the list of
  // shaders, so adding or renaming one means changing this text. The pointers mr and plain belong
  // to the previous scene and are not used after this.
  EXPECT_FALSE(w.t.loadSceneText(R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer",
    "material": {"shader": "Glass"}}]}]})"));
  EXPECT_TRUE(w.t.log.contains("a known shader (Standard, Unlit, Mirror, Particles, Skybox)")) << w.t.log.joined();
}

TEST(RendererTest, SceneEnvironmentSetsTheLookAndTheNextSceneResetsIt) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Env", "components": [{"type": "RenderEnvironment",
    "fog": true, "fogMode": "exponential", "fogDensity": 0.02, "skyZenithColor": "#000080", "shadowDistance": 25}]}]})"));
  // These settings are static and outlive the scene that set them, so only a reset during the next
  // load can bring them back.
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogMode, FogMode::Exponential);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.02f);
  EXPECT_NEAR(RenderSettings::skyZenithColor.b, 128.0f / 255.0f, 1e-5f);
  EXPECT_FLOAT_EQ(QualitySettings::shadowDistance, 25.0f);
  // This scene has no RenderEnvironment, so the defaults checked below cannot have come from its
  // fields.
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Nothing"}]})"));
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_FLOAT_EQ(QualitySettings::shadowDistance, 60.0f);
}

// A renderer wholly beyond the fog's full cover is left out; one reaching
// into the fog, or any renderer without fog, is drawn.
TEST(RendererTest, FogCoveredRenderersAreCulled) {
  // The camera sits at the origin and the boxes are 1 m wide, so Far starts at 79.5 m, well past
  // the fog's end at 50. The far plane at 1000 makes sure that fog, not clipping, is what removes
  // it.
  RenderWorld w(R"({"objects": [
    {"name": "Env", "components": [{"type": "RenderEnvironment", "fog": true, "fogMode": "linear",
      "fogStart": 10, "fogEnd": 50}]},
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "farClipPlane": 1000}]},
    {"name": "Near", "position": [0, 0, 30], "components": [{"type": "MeshRenderer", "mesh": "box"}, {"type": "RenderProbe"}]},
    {"name": "Edge", "position": [0, 0, 50.4], "components": [{"type": "MeshRenderer", "mesh": "box"}, {"type": "RenderProbe"}]},
    {"name": "Far", "position": [0, 0, 80], "components": [{"type": "MeshRenderer", "mesh": "box"}, {"type": "RenderProbe"}]}
  ]})");
  // True if a hook has run since seenBy was last cleared, so a probe must be cleared before the
  // frame it is asked about.
  const auto seen = [&](const char* name) { return !w.probe(name)->seenBy.empty(); };
  w.t.frame();
  EXPECT_TRUE(seen("Near"));
  EXPECT_TRUE(seen("Edge")) << "its near face (z 49.9) is inside the fog's end";
  EXPECT_FALSE(seen("Far"));

  // Changed directly in the middle of the scene. This works only as long as RenderEnvironment does
  // not write its own fields back every frame.
  RenderSettings::fogMode = FogMode::Exponential;
  RenderSettings::fogDensity = 0.1f;  // hidden past ln(510) / 0.1 = 62 m
  for (const char* name : {"Near", "Edge", "Far"}) w.probe(name)->seenBy.clear();
  w.t.frame();
  // Edge starts at 49.9 m, short of the 62 m limit, while Far at 79.5 m lies beyond it.
  EXPECT_TRUE(seen("Edge"));
  EXPECT_FALSE(seen("Far"));

  RenderSettings::fog = false;
  w.probe("Far")->seenBy.clear();
  w.t.frame();
  EXPECT_TRUE(seen("Far"));
  // Puts the static fog settings back, so that tests run later in the same process do not inherit
  // them.
  RenderSettings::reset();
}

// No frame runs in this test, so bounds() must notice each change by itself when asked. A cached
// result has to depend on the parents' transforms, on the mesh's contents and on which mesh is
// set.
TEST(MeshRendererBounds, FollowAMovedParentAndAChangedMesh) {
  RenderWorld w;
  GameObject* parent = w.t.world().createObject("Parent");
  GameObject* box = w.t.find("Box");
  box->transform()->setParent(parent->transform(), false);
  MeshRenderer* r = box->getComponent<MeshRenderer>();
  EXPECT_NEAR(r->bounds().center.x, 0.0f, 1e-5f);
  EXPECT_NEAR(r->bounds().center.x, 0.0f, 1e-5f) << "asked twice, unchanged";
  // Only the parent moves. The box's own local position is unchanged, so checking that alone would
  // miss it.
  parent->transform()->setPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  EXPECT_NEAR(r->bounds().center.x, 5.0f, 1e-5f) << "the parent moved";
  // Edits the mesh in place: the renderer still points to the same Mesh, so comparing pointers is
  // not enough. The new vertices span x 0 to 4.
  r->mesh->setVertices({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
  EXPECT_NEAR(r->bounds().size().x, 4.0f, 1e-5f) << "the mesh changed";
  // Here the pointer itself changes. The argument is the full edge length, not half of it, so a
  // box of 2 measures 2 across.
  r->mesh = MeshShapes::box(glm::vec3(2.0f));
  EXPECT_NEAR(r->bounds().size().x, 2.0f, 1e-5f) << "another mesh";
}

}  // namespace
}  // namespace fw::test
