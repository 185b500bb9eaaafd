/*
 * Turns a camera's fields into a pixel rectangle, view and projection matrices, and conversions
 * between world, viewport and screen points. Results are computed afresh on each call, so a
 * changed field or window size shows at once, except where a custom view, projection or aspect has
 * been set and not yet reset. World points go through the view and projection to viewport units,
 * then through pixelRect() and screenScale() to window units; the reverse functions undo those
 * steps. Enabling registers the camera with its world's Renderer and disabling removes it, while
 * size queries also work unregistered.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace fw {

namespace {

// Replaces NaN and infinities before any clamp, because std::clamp passes NaN through unchanged.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Takes a normalized device point back to view space, including the perspective divide. When w is
// practically zero the undivided xyz is returned instead of infinities.
glm::vec3 unproject(const glm::mat4& inverseProjection, const glm::vec3& ndc) {
  glm::vec4 p = inverseProjection * glm::vec4(ndc, 1.0f);
  return glm::abs(p.w) > 1e-20f ? glm::vec3(p) / p.w : glm::vec3(p);
}

}  // namespace

// A camera that is not enabled has no registered renderer, so the one of its world is looked up.
// The result can be null and callers check for that.
Renderer* Camera::rendererForQueries() const { return registered_ ? registered_ : Renderer::of(world()); }

// ---------------------------------------------------------------- sizes

glm::ivec2 Camera::targetSize() const {
  // A target texture decides the size alone; the window matters only without one.
  if (targetTexture) return {targetTexture->width(), targetTexture->height()};
  Renderer* r = rendererForQueries();
  glm::ivec2 size = r ? r->drawableSize() : Renderer::kDefaultScreenSize;
  // At least 1x1, so later divisions by the size cannot hit zero.
  return glm::max(size, glm::ivec2(1));
}

// Position is limited to the target first, then width and height to what is left of it. On an
// 800x600 target, rect (0.5, 0, 1, 1) has its width cut to 0.5 and gives {400, 0, 400, 600}.
glm::ivec4 Camera::pixelRect() const {
  glm::ivec2 size = targetSize();
  glm::vec4 r(std::clamp(finiteOr(rect.x, 0.0f), 0.0f, 1.0f), std::clamp(finiteOr(rect.y, 0.0f), 0.0f, 1.0f),
              finiteOr(rect.z, 1.0f), finiteOr(rect.w, 1.0f));
  r.z = std::clamp(r.z, 0.0f, 1.0f - r.x);
  r.w = std::clamp(r.w, 0.0f, 1.0f - r.y);
  int x = static_cast<int>(std::lround(r.x * static_cast<float>(size.x)));
  int y = static_cast<int>(std::lround(r.y * static_cast<float>(size.y)));
  // One pixel is the minimum, since aspect() and the screen conversions divide by these.
  int w = std::max(1, static_cast<int>(std::lround(r.z * static_cast<float>(size.x))));
  int h = std::max(1, static_cast<int>(std::lround(r.w * static_cast<float>(size.y))));
  return {x, y, w, h};
}

// Window units and drawable pixels differ on high-density displays: a window 800 wide with 1600
// drawable pixels gives 0.5. Texture cameras use plain pixels, hence 1.
glm::vec2 Camera::screenScale() const {
  if (targetTexture) return glm::vec2(1.0f);
  Renderer* r = rendererForQueries();
  if (r == nullptr) return glm::vec2(1.0f);
  glm::vec2 drawable = glm::max(glm::vec2(r->drawableSize()), glm::vec2(1.0f));
  return glm::vec2(r->screenSize()) / drawable;
}

int Camera::pixelWidth() const {
  return static_cast<int>(std::lround(static_cast<float>(pixelRect().z) * screenScale().x));
}
int Camera::pixelHeight() const {
  return static_cast<int>(std::lround(static_cast<float>(pixelRect().w) * screenScale().y));
}

float Camera::aspect() const {
  if (customAspect_) return aspect_;
  glm::ivec4 r = pixelRect();
  return static_cast<float>(r.z) / static_cast<float>(r.w);
}

// A rejected value leaves the earlier state alone, whether that was a custom aspect or the one
// derived from the rect.
void Camera::setAspect(float a) {
  if (!std::isfinite(a) || a <= 0.0f) {
    Log::warn("RENDER", str(describePath(), ": aspect ", a, " is not a positive number; kept ", aspect()));
    return;
  }
  aspect_ = a;
  customAspect_ = true;
}

void Camera::resetAspect() { customAspect_ = false; }

// ---------------------------------------------------------------- matrices

glm::mat4 Camera::worldToCameraMatrix() const {
  if (customView_) return view_;
  const Transform* t = transform();
  // Built from position and rotation alone, so a scaled parent does not stretch the view.
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  // The flip is applied after the inverse: a point 5 m ahead of the camera, local z = 5, ends at
  // view z = -5.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

void Camera::setWorldToCameraMatrix(const glm::mat4& m) {
  view_ = m;
  customView_ = true;
}

void Camera::resetWorldToCameraMatrix() { customView_ = false; }

glm::mat4 Camera::projectionMatrix() const {
  if (customProjection_) return projection_;
  // Bad clip planes are repaired here and the fields stay as they are. The far plane is kept
  // beyond the near one: near 0.3 with far 0.1 gives a far plane of about 0.3004.
  float nearPlane = std::max(finiteOr(nearClipPlane, 0.3f), 1e-4f);
  float farPlane = std::max(finiteOr(farClipPlane, 1000.0f), nearPlane * 1.001f + 1e-4f);
  float a = aspect();
  if (!std::isfinite(a) || a <= 0.0f) a = 16.0f / 9.0f;
  if (orthographic) {
    // Half the height; the width follows from the aspect. Size 5 at aspect 2 shows 20 by 10
    // metres, and a negative size counts as positive.
    float s = std::max(std::abs(finiteOr(orthographicSize, 5.0f)), 1e-4f);
    return glm::ortho(-s * a, s * a, -s, s, nearPlane, farPlane);
  }
  // Kept inside 0 to 180 degrees, where the tangent of the half angle is positive and finite.
  float fov = std::clamp(finiteOr(fieldOfView, 60.0f), 0.01f, 179.0f);
  return glm::perspective(glm::radians(fov), a, nearPlane, farPlane);
}

void Camera::setProjectionMatrix(const glm::mat4& m) {
  projection_ = m;
  customProjection_ = true;
}

void Camera::resetProjectionMatrix() { customProjection_ = false; }

glm::mat4 Camera::calculateObliqueMatrix(const glm::vec4& clipPlane) const {
  // Lengyel's oblique near plane: the third row becomes the plane scaled so
  // that the far corner of the frustum opposite the plane stays at z = 1.
  glm::mat4 p = projectionMatrix();
  glm::mat4 inverse = glm::inverse(p);
  auto sgn = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
  // The view-space position of the far corner on the side the plane's normal points to; its clip
  // coordinates are (±1, ±1, 1, 1).
  glm::vec4 q = inverse * glm::vec4(sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f);
  float dot = glm::dot(clipPlane, q);
  // A plane through that corner cannot be scaled to fit, so the ordinary projection is returned.
  if (!std::isfinite(dot) || std::abs(dot) < 1e-12f) return p;
  // The scale makes c · q = 2. Row 3 gives w = 1 at q, so the new row 2 gives 2 - 1 = 1 there, and
  // points on the plane itself get z = -w, the near limit.
  glm::vec4 c = clipPlane * (2.0f / dot);
  // Row 2 = c − row 3 (glm is column-major: m[column][row]).
  for (int col = 0; col < 4; ++col) p[col][2] = c[col] - p[col][3];
  return p;
}

// ---------------------------------------------------------------- points and rays

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
  glm::vec4 v = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = projectionMatrix() * v;
  // Points in the camera's own plane have w near 0; the tiny divisor avoids dividing by zero. The
  // returned z is the distance ahead, negative for points behind the camera, so callers can tell
  // them apart.
  float w = std::abs(clip.w) > 1e-20f ? clip.w : 1e-20f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -v.z};
}

// Viewport units become drawable pixels within the rect, then window units. With a rect of {400,
// 0, 400, 600} and scale 0.5, viewport x 0.5 gives (400 + 200) * 0.5 = 300.
glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  glm::vec3 vp = worldToViewportPoint(world);
  glm::ivec4 r = pixelRect();
  glm::vec2 s = screenScale();
  return {(static_cast<float>(r.x) + vp.x * static_cast<float>(r.z)) * s.x,
          (static_cast<float>(r.y) + vp.y * static_cast<float>(r.w)) * s.y, vp.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& vp) const {
  glm::mat4 inverse = glm::inverse(projectionMatrix());
  glm::vec2 ndc(vp.x * 2.0f - 1.0f, vp.y * 2.0f - 1.0f);
  glm::vec3 nearPoint = unproject(inverse, glm::vec3(ndc, -1.0f));
  glm::vec3 farPoint = unproject(inverse, glm::vec3(ndc, 1.0f));
  // The point on that line at view depth vp.z (view space looks along −z).
  float dz = farPoint.z - nearPoint.z;
  // Near z -1, far z -101 and a wanted depth of 11 give t = (-11 + 1) / -100 = 0.1. t is not
  // clamped, so depths outside the clip planes extrapolate along the line.
  float t = std::abs(dz) > 1e-20f ? (-vp.z - nearPoint.z) / dz : 0.0f;
  glm::vec3 view = nearPoint + (farPoint - nearPoint) * t;
  return glm::vec3(cameraToWorldMatrix() * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& sp) const {
  // Undoes worldToScreenPoint in reverse order: scale, then rect origin, then rect size. The depth
  // in z passes through unchanged.
  glm::ivec4 r = pixelRect();
  glm::vec2 s = screenScale();
  glm::vec2 px(sp.x / s.x, sp.y / s.y);
  return viewportToWorldPoint({(px.x - static_cast<float>(r.x)) / static_cast<float>(r.z),
                               (px.y - static_cast<float>(r.y)) / static_cast<float>(r.w), sp.z});
}

// The ray starts on the near plane, not at the camera's position, and vp.z is ignored. Using two
// unprojected points makes it work for perspective and orthographic views alike.
Ray Camera::viewportPointToRay(const glm::vec3& vp) const {
  glm::mat4 inverse = glm::inverse(projectionMatrix());
  glm::mat4 toWorld = cameraToWorldMatrix();
  glm::vec2 ndc(vp.x * 2.0f - 1.0f, vp.y * 2.0f - 1.0f);
  glm::vec3 nearPoint = glm::vec3(toWorld * glm::vec4(unproject(inverse, glm::vec3(ndc, -1.0f)), 1.0f));
  glm::vec3 farPoint = glm::vec3(toWorld * glm::vec4(unproject(inverse, glm::vec3(ndc, 1.0f)), 1.0f));
  glm::vec3 d = farPoint - nearPoint;
  float len = glm::length(d);
  // If both points coincide there is no direction to normalize, so the camera's forward axis is
  // used.
  return Ray{nearPoint, len > 1e-20f ? d / len : transform()->forward()};
}

Ray Camera::screenPointToRay(const glm::vec3& sp) const {
  glm::ivec4 r = pixelRect();
  glm::vec2 s = screenScale();
  glm::vec2 px(sp.x / s.x, sp.y / s.y);
  return viewportPointToRay({(px.x - static_cast<float>(r.x)) / static_cast<float>(r.z),
                             (px.y - static_cast<float>(r.y)) / static_cast<float>(r.w), 0.0f});
}

// ---------------------------------------------------------------- rendering

void Camera::render() {
  Renderer* r = rendererForQueries();
  if (r == nullptr) {
    Log::warn("RENDER", str(describePath(), ": render() outside a world with a renderer; nothing drawn"));
    return;
  }
  r->renderCamera(*this);
}

// The target texture and any custom view or projection matrix are left alone, so a camera that
// draws into a texture with its own matrices keeps them.
void Camera::copyFrom(const Camera& o) {
  clearFlags = o.clearFlags;
  backgroundColor = o.backgroundColor;
  nearClipPlane = o.nearClipPlane;
  farClipPlane = o.farClipPlane;
  orthographic = o.orthographic;
  fieldOfView = o.fieldOfView;
  orthographicSize = o.orthographicSize;
  cullingMask = o.cullingMask;
  depth = o.depth;
  rect = o.rect;
  customAspect_ = o.customAspect_;
  aspect_ = o.aspect_;
}

// The current Renderer answers when there is one. Without it the World's tagged objects are
// searched, skipping cameras that are disabled or on inactive objects.
Camera* Camera::main() {
  Renderer* r = Renderer::current();
  if (r != nullptr) return r->mainCamera();
  World* w = World::current();
  if (w == nullptr) return nullptr;
  for (GameObject* o : w->findAllWithTag(kMainCameraTag)) {
    for (Camera* c : o->getComponents<Camera>()) {
      if (c->isActiveAndEnabled()) return c;
    }
  }
  return nullptr;
}

Camera* Camera::current() {
  Renderer* r = Renderer::current();
  return r ? r->currentCamera() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  Renderer* r = Renderer::current();
  return r ? r->cameras() : std::vector<Camera*>{};
}

void Camera::onEnable() {
  // Prevents a second registration. Without a renderer registered_ stays null, and a later enable
  // tries again.
  if (registered_ != nullptr) return;
  if (Renderer* r = Renderer::of(world())) {
    r->addCamera(this);
    registered_ = r;
  }
}

// Removal goes through the stored pointer, so it reaches the same renderer that onEnable used.
// Clearing it makes a repeated call do nothing, which onDestroy relies on.
void Camera::onDisable() {
  if (registered_ != nullptr) registered_->removeCamera(this);
  registered_ = nullptr;
}

void Camera::onDestroy() { onDisable(); }

// These strings are the keys scene files use, so renaming one breaks existing scenes. The last
// entry makes render() callable by name.
void Camera::describe(Reflect<Camera>& r) {
  r.field("fieldOfView", &Camera::fieldOfView);
  r.field("nearClipPlane", &Camera::nearClipPlane);
  r.field("farClipPlane", &Camera::farClipPlane);
  r.field("clearFlags", &Camera::clearFlags);
  r.field("backgroundColor", &Camera::backgroundColor);
  r.field("cullingMask", &Camera::cullingMask);
  r.field("depth", &Camera::depth);
  r.field("orthographic", &Camera::orthographic);
  r.field("orthographicSize", &Camera::orthographicSize);
  r.field("rect", &Camera::rect);
  r.field("targetTexture", &Camera::targetTexture);
  r.method("render", &Camera::render);
}

}  // namespace fw
