// Camera matrices, projections and screen conversions on the headless renderer.
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// Checks a Camera in a small loaded scene: where world points land on screen, what its view and
// projection matrices hold, and how explicit overrides and scene fields change them. Tests that
// need one known camera build a CameraWorld, pose it, and compare the camera's answers with
// numbers worked out by hand. The last two tests load scenes of their own, because they are about
// which camera counts as main and how fields are read.
constexpr float kEps = 1e-3f;

// The camera and renderer pointers refer to objects inside t, so they must not be used after the
// CameraWorld is gone.
struct CameraWorld {
  TestWorld t;
  Camera* camera = nullptr;
  Renderer* renderer = nullptr;

  CameraWorld() {
    // EXPECT, not ASSERT: a fatal assertion returns a void expression, which does not compile in a
    // constructor.
    EXPECT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.5}]}]})"));
    camera = t.find("Cam")->getComponent<Camera>();
    renderer = Renderer::of(&t.world());
  }
  void pose(const glm::vec3& position, const glm::vec3& euler) {
    camera->transform()->setPosition(position);
    camera->transform()->setRotation(Euler::toQuat(euler));
  }
};

TEST(CameraTest, ForwardRightAndUpLandWhereTheyShouldOnScreen) {
  CameraWorld w;
  ASSERT_NE(w.camera, nullptr);
  ASSERT_NE(w.renderer, nullptr);
  const glm::vec2 centre = glm::vec2(w.renderer->screenSize()) * 0.5f;
  struct Pose {
    glm::vec3 position;
    glm::vec3 euler;
  };
  // No rotation, yaw alone, pitch with yaw, then all three angles. Directions are read from the
  // transform, so the same expected numbers hold for every pose.
  for (Pose p : {Pose{{0, 0, 0}, {0, 0, 0}}, Pose{{3, 2, -7}, {0, 90, 0}}, Pose{{-1, 5, 2}, {35, -120, 0}},
                 Pose{{0, 1, 0}, {10, 200, 30}}}) {
    w.pose(p.position, p.euler);
    const Transform* tr = w.camera->transform();
    glm::vec3 ahead = p.position + tr->forward() * 10.0f;
    glm::vec3 s = w.camera->worldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, centre.x, 0.05f) << p.euler.y;
    EXPECT_NEAR(s.y, centre.y, 0.05f) << p.euler.y;
    EXPECT_NEAR(s.z, 10.0f, kEps) << "screen z is the distance along the view";

    // At 60° the view's half height 10 units ahead is 10·tan 30° = 5.77, so one unit sideways
    // covers 17% of half the screen height, about 35 pixels on a screen 400 high.
    glm::vec3 right = w.camera->worldToScreenPoint(ahead + tr->right());
    EXPECT_GT(right.x, centre.x + 10.0f) << "the camera's +x shows on the right";
    EXPECT_NEAR(right.y, centre.y, 0.05f);
    glm::vec3 up = w.camera->worldToScreenPoint(ahead + tr->up());
    EXPECT_GT(up.y, centre.y + 10.0f) << "the camera's +y shows at the top (screen y grows upwards)";

    // Only the sign is checked: a negative screen z is how a caller can tell that a point lies
    // behind the camera.
    glm::vec3 behind = w.camera->worldToScreenPoint(p.position - tr->forward() * 10.0f);
    EXPECT_LT(behind.z, 0.0f);
  }
}

TEST(CameraTest, ViewMatrixLooksDownMinusZAndProjectionIsGl) {
  CameraWorld w;
  w.pose({1, 2, 3}, {0, 0, 0});
  // Forward is +z in the world but −z in view space, so this matrix flips z as well as moving the
  // camera to the origin: (1, 2, 7) − (1, 2, 3) = (0, 0, 4) becomes (0, 0, −4).
  glm::mat4 view = w.camera->worldToCameraMatrix();
  // A point 4 m ahead of the camera sits at view z = −4 (GL view space).
  glm::vec4 v = view * glm::vec4(1, 2, 7, 1);
  EXPECT_NEAR(v.x, 0.0f, kEps);
  EXPECT_NEAR(v.y, 0.0f, kEps);
  EXPECT_NEAR(v.z, -4.0f, kEps);
  // Points at the near and far planes map to clip z −1 and +1.
  glm::mat4 proj = w.camera->projectionMatrix();
  glm::vec4 n = proj * glm::vec4(0, 0, -w.camera->nearClipPlane, 1);
  glm::vec4 f = proj * glm::vec4(0, 0, -w.camera->farClipPlane, 1);
  EXPECT_NEAR(n.z / n.w, -1.0f, kEps);
  EXPECT_NEAR(f.z / f.w, 1.0f, kEps);
  // The top edge of the view is fieldOfView/2 above the axis.
  glm::vec4 top = proj * glm::vec4(0, std::tan(glm::radians(30.0f)) * 5.0f, -5.0f, 1);
  // 30° is half the scene's 60°. Five units ahead the edge is 5·tan 30° = 2.89 high, which the
  // divide by w turns into exactly 1.
  EXPECT_NEAR(top.y / top.w, 1.0f, kEps);
}

TEST(CameraTest, AspectFollowsTheDrawableTheTargetAndTheRect) {
  CameraWorld w;
  w.renderer->setScreenSize({800, 400});
  EXPECT_NEAR(w.camera->aspect(), 2.0f, 1e-5f);
  // Half of 800 is 400, so the camera's part of the screen is 400 by 400 and the aspect drops from
  // 2 to 1.
  w.camera->rect = {0.0f, 0.0f, 0.5f, 1.0f};
  EXPECT_NEAR(w.camera->aspect(), 1.0f, 1e-5f);
  EXPECT_EQ(w.camera->pixelRect(), glm::ivec4(0, 0, 400, 400));
  w.camera->rect = {0.0f, 0.0f, 1.0f, 1.0f};
  w.camera->targetTexture = std::make_shared<RenderTexture>(256, 128);
  EXPECT_NEAR(w.camera->aspect(), 2.0f, 1e-5f);
  // 256 by 128 has the same aspect of 2 as the 800 by 400 screen, so it is this resize to a square
  // that proves the target is followed, and followed live.
  w.camera->targetTexture->resize(100, 100);
  EXPECT_NEAR(w.camera->aspect(), 1.0f, 1e-5f);
  w.camera->setAspect(1.5f);
  EXPECT_NEAR(w.camera->aspect(), 1.5f, 1e-5f) << "an explicit aspect holds whatever the target";
  // The refused value must leave 1.5 in force; falling back to the automatic aspect would give 1.
  w.camera->setAspect(-3.0f);
  EXPECT_NEAR(w.camera->aspect(), 1.5f, 1e-5f) << "a non-positive aspect is refused";
  w.camera->resetAspect();
  EXPECT_NEAR(w.camera->aspect(), 1.0f, 1e-5f);
}

TEST(CameraTest, ScreenPointRaysPassThroughTheWorldPointsShownThere) {
  CameraWorld w;
  w.pose({2, 3, -6}, {20, 15, 0});
  for (glm::vec3 world : {glm::vec3(2, 1, 4), glm::vec3(-3, 0, 10), glm::vec3(6, 4, 30)}) {
    glm::vec3 s = w.camera->worldToScreenPoint(world);
    Ray ray = w.camera->screenPointToRay(s);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
    glm::vec3 toPoint = world - ray.origin;
    // Distance along the ray to the point nearest to world. What is left of toPoint after taking
    // that part away is the miss, allowed to grow with distance. Measuring from ray.origin leaves
    // open where on the line the ray starts.
    float along = glm::dot(toPoint, ray.direction);
    EXPECT_GT(along, 0.0f);
    EXPECT_LT(glm::length(toPoint - ray.direction * along), 1e-3f * along) << world.x;
    // The way back needs s.z as well: x and y fix only a line, and the depth picks the point on
    // it.
    glm::vec3 back = w.camera->screenToWorldPoint(s);
    EXPECT_LT(glm::length(back - world), 1e-3f * s.z) << world.x;
  }
}

TEST(CameraTest, ObliqueMatrixClipsAtTheGivenPlane) {
  CameraWorld w;
  w.pose({0, 0, 0}, {0, 0, 0});
  // View space: a plane 6 m ahead, tilted, keeping the far side. The
  // normal points away from the camera (the camera is on the clipped side).
  glm::vec3 n = glm::normalize(glm::vec3(0.3f, 0.2f, -1.0f));
  glm::vec3 onPlane(0.0f, 0.0f, -6.0f);
  // A point p is on the plane when dot(n, p) + w is 0. Here w is −5.64, so the camera at the
  // origin gives a negative value, which marks the clipped side.
  glm::vec4 plane(n, -glm::dot(n, onPlane));
  glm::mat4 normal = w.camera->projectionMatrix();
  glm::mat4 oblique = w.camera->calculateObliqueMatrix(plane);

  auto clipZ = [&](const glm::vec3& viewPoint) {
    glm::vec4 c = oblique * glm::vec4(viewPoint, 1.0f);
    return c.z / c.w;
  };
  // On the plane: exactly at the near clip.
  glm::vec3 along = glm::normalize(glm::cross(n, glm::vec3(0.0f, 1.0f, 0.0f)));
  // The vector along is perpendicular to n, so the second point slides sideways without leaving
  // the plane.
  for (glm::vec3 p : {onPlane, onPlane + along * 1.5f}) {
    EXPECT_NEAR(glm::dot(glm::vec3(plane), p) + plane.w, 0.0f, 1e-4f);
    EXPECT_NEAR(clipZ(p), -1.0f, 1e-3f);
  }
  // In front of the plane (camera side): clipped. Beyond it: kept.
  EXPECT_LT(clipZ({0, 0, -3}), -1.0f);
  // Off the axis and only 0.29 units on the camera side, so a matrix that ignored the tilt or was
  // slightly off would show here.
  EXPECT_LT(clipZ({0.5f, 0.2f, -5.5f}), -1.0f);
  for (glm::vec3 p : {glm::vec3(0, 0, -8), glm::vec3(1, -1, -20), glm::vec3(0, 0, -200)}) {
    EXPECT_GT(clipZ(p), -1.0f) << p.z;
    EXPECT_LT(clipZ(p), 1.0f) << p.z;
  }
  // Only the depth row changes: points land at the same place on screen.
  for (int col = 0; col < 4; ++col) {
    // glm indexes by column first. Row 2 makes clip z and is left out; rows 0, 1 and 3 make x, y
    // and w, which decide the place on screen.
    for (int row : {0, 1, 3}) EXPECT_FLOAT_EQ(oblique[col][row], normal[col][row]);
  }
}

TEST(CameraTest, ExplicitMatricesHoldUntilReset) {
  CameraWorld w;
  glm::mat4 custom = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 50.0f);
  w.camera->setProjectionMatrix(custom);
  // The new field of view must not leak into the explicit matrix, but it does count once the
  // matrix is reset.
  w.camera->fieldOfView = 30.0f;
  EXPECT_EQ(w.camera->projectionMatrix(), custom);
  w.camera->resetProjectionMatrix();
  EXPECT_NE(w.camera->projectionMatrix(), custom);

  glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(0, -10, 0));
  w.camera->setWorldToCameraMatrix(view);
  w.camera->transform()->setPosition({5, 5, 5});
  EXPECT_EQ(w.camera->worldToCameraMatrix(), view);
  w.camera->resetWorldToCameraMatrix();
  // With the explicit view still held, x would come out as 5; following the transform again, the
  // camera's own position maps to 0.
  EXPECT_NEAR((w.camera->worldToCameraMatrix() * glm::vec4(5, 5, 5, 1)).x, 0.0f, kEps);
}

TEST(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Other", "components": [{"type": "Camera"}]},
    {"name": "First", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Second", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})"));
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(Camera::main()->gameObject()->name(), "First");
  EXPECT_EQ(Camera::allCameras().size(), 3u);
  // Disabling the component and deactivating the whole object must both take a camera out of the
  // choice. "Other" stays enabled, but without the tag it never qualifies.
  t.find("First")->getComponent<Camera>()->setEnabled(false);
  EXPECT_EQ(Camera::main()->gameObject()->name(), "Second");
  t.find("Second")->setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::current(), nullptr) << "no camera is rendering outside the render step";
}

TEST(CameraTest, SceneFieldsReadByName) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera",
    "clearFlags": "solidColor", "backgroundColor": "#102030", "depth": 2, "cullingMask": 5,
    "targetTexture": {"width": 64, "height": 32, "depth": 16}, "rect": [0, 0, 0.5, 0.5]}]}]})"));
  Camera* c = t.find("Cam")->getComponent<Camera>();
  EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(c->cullingMask, 5u);
  EXPECT_FLOAT_EQ(c->depth, 2.0f);
  ASSERT_NE(c->targetTexture, nullptr);
  EXPECT_EQ(c->targetTexture->width(), 64);
  EXPECT_EQ(c->targetTexture->depth(), 16);
  // The rect applies to the target, not to the screen: half of 64 by 32 is 32 by 16.
  EXPECT_EQ(c->pixelRect(), glm::ivec4(0, 0, 32, 16));
  // An unknown word fails the whole load, and the log must list the words that would have been
  // accepted.
  EXPECT_FALSE(
      t.loadSceneText(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "clearFlags": "sky"}]}]})"));
  EXPECT_TRUE(t.log.contains("\"skybox\", \"solidColor\", \"depth\", \"nothing\""));
}

}  // namespace
}  // namespace fw::test
