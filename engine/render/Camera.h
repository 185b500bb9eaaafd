#pragma once
// A view of the world. The camera looks along its object's +z with +y up
// and +x to the right (the engine's left-handed convention).
//
// View space (worldToCameraMatrix) follows GL: x right, y up, the camera
// looking along −z; the matrix is the inverse of the camera's position and
// rotation (scale is ignored) followed by the z flip. projectionMatrix() is a
// GL projection (clip z −1..1) for that view space. Both can be set
// explicitly (a mirror sets its reflection camera's); until reset, the
// camera's own fields no longer drive them.
//
// Screen points are in window coordinates with the origin at the bottom
// left (as the Input reports the mouse) and z the distance in metres along
// the camera's forward axis; viewport points run 0..1 over the camera's rect.
//
// All enabled cameras render each frame in order of `depth` (lower first),
// each into its targetTexture or onto the screen; render() draws one camera
// now, enabled or not. Scene fields: fieldOfView, nearClipPlane,
// farClipPlane, clearFlags ("skybox" | "solidColor" | "depth" | "nothing"),
// backgroundColor, cullingMask (layer bits), depth, orthographic,
// orthographicSize, rect ([x, y, w, h] 0..1), targetTexture
// ({"width": 256, "height": 256, "depth": 16}).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Ray.h"

namespace fw {

class RenderTexture;
class Renderer;
template <typename T>
class Reflect;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  float depth = 0.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;           // half the view height, metres
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // part of the target: x, y, width, height (0..1)
  std::shared_ptr<RenderTexture> targetTexture;

  // Width / height of what the camera draws into (its rect of the screen or
  // of the target), unless set.
  float aspect() const;
  void setAspect(float aspect);
  void resetAspect();

  glm::mat4 worldToCameraMatrix() const;
  void setWorldToCameraMatrix(const glm::mat4& m);
  void resetWorldToCameraMatrix();
  glm::mat4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }

  glm::mat4 projectionMatrix() const;
  void setProjectionMatrix(const glm::mat4& m);
  void resetProjectionMatrix();
  // The projection with its near plane replaced by `clipPlane` (view space,
  // (nx, ny, nz, d) with n·p + d = 0 on the plane; the side n points to is
  // kept). The far plane moves so the frustum stays valid.
  glm::mat4 calculateObliqueMatrix(const glm::vec4& clipPlane) const;

  // Draws this camera now into its target texture (or the screen).
  void render();

  // Target size in pixels (drawable pixels for the screen) and the
  // camera's part of it.
  glm::ivec2 targetSize() const;
  glm::ivec4 pixelRect() const;
  // The camera's rect in screen units (window coordinates): width and height.
  int pixelWidth() const;
  int pixelHeight() const;

  Ray screenPointToRay(const glm::vec3& screenPoint) const;
  Ray viewportPointToRay(const glm::vec3& viewportPoint) const;
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 screenToWorldPoint(const glm::vec3& screenPoint) const;
  glm::vec3 viewportToWorldPoint(const glm::vec3& viewportPoint) const;

  // Copies the view settings (clear, background, clip planes, projection
  // kind, field of view, aspect, orthographic size, culling mask, depth).
  void copyFrom(const Camera& other);

  // The first enabled camera tagged "MainCamera" of the current World; null when none.
  static Camera* main();
  // The camera being rendered (inside onWillRenderObject); null otherwise.
  static Camera* current();
  // Enabled cameras of the current World, in the order they were enabled.
  static std::vector<Camera*> allCameras();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(Reflect<Camera>& r);

 private:
  friend class Renderer;
  Renderer* rendererForQueries() const;
  glm::vec2 screenScale() const;  // screen units per drawable pixel

  Renderer* registered_ = nullptr;
  bool customView_ = false;
  bool customProjection_ = false;
  bool customAspect_ = false;
  float aspect_ = 16.0f / 9.0f;
  glm::mat4 view_{1.0f};
  glm::mat4 projection_{1.0f};
};

}  // namespace fw
