/*
 * Draws what a flat mirror shows, from the hook called as a camera is about to draw the object.
 * onWillRenderObject turns away the cases with nothing to draw, lets CreateMirrorObjects supply
 * the texture and the viewer's hidden camera, and checks the redraw interval and the frame budget
 * before it sets up the mirrored view, renders and hands the texture to the materials.
 * CreateMirrorObjects can add or erase entries, so pairOf has to be asked after it. The recursion
 * flag and the budget counters are static and so shared by all mirrors; texture and cameras belong
 * to one mirror until releaseAll drops them.
 */
#include "frontend/MirrorReflection.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skybox.h"

namespace fw {

namespace {

constexpr const char* kReflectionProperty = "_ReflectionTex";
constexpr int kDepthBits = 16;

// Runs `undo` when the scope ends, however it ends.
template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F undo) : undo_(std::move(undo)) {}
  ~ScopeExit() { undo_(); }
  // A copy would run `undo` a second time, so the guard cannot be copied.
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F undo_;
};

}  // namespace

int MirrorReflection::effectiveTextureSize() const {
  // Keeps gpuMax at 1 or more, which the last clamp needs for valid bounds. With m_TextureSize
  // 256, a quality cap of 128 and a gpuMax of 4096 the result is 128; an m_TextureSize of 0 gives
  // 1.
  const int gpuMax = std::clamp(QualitySettings::maxTextureSize, 1, RenderTexture::kMaxSize);
  const int wanted = std::min(m_TextureSize, std::max(QualitySettings::reflectionTextureSize, 1));
  return std::clamp(wanted, 1, gpuMax);
}

void MirrorReflection::onWillRenderObject() {
  auto* renderer = getComponent<MeshRenderer>();
  Camera* cam = Camera::current();
  if (!enabled() || renderer == nullptr || !renderer->sharedMaterial() || !renderer->enabled() || cam == nullptr) {
    return;
  }
  if (s_InsideRendering) return;  // a reflection camera sees this mirror: no recursion

  const glm::vec3 pos = transform()->position();
  const glm::vec3 normal = transform()->up();
  // Behind the mirror (or in its plane) the viewer sees its back.
  const glm::vec3 viewerPos = glm::vec3(cam->cameraToWorldMatrix()[3]);
  // The distance along the normal picks the side: for a mirror at height 2 facing up, a viewer at
  // height 5 gives 3 and goes on, one at height 2 gives 0 and returns.
  if (glm::dot(viewerPos - pos, normal) <= 0.0f) return;

  // Set only after the nested call's exit above, so a mirror met during a reflection render
  // returns without a guard of its own and cannot clear the flag early.
  s_InsideRendering = true;
  ScopeExit clearFlag([] { s_InsideRendering = false; });

  Camera* reflectionCamera = CreateMirrorObjects(*cam);
  if (reflectionCamera == nullptr) return;
  CameraPair* pair = pairOf(*cam);
  const std::uint64_t frame = Time::frameCount();
  const auto interval = static_cast<std::uint64_t>(std::max(QualitySettings::reflectionInterval, 1));
  // With an interval of 2, a reflection drawn in frame 10 is kept in frame 11 (1 < 2) and redrawn
  // in frame 12. The test frame >= renderedFrame keeps the unsigned subtraction from wrapping. A
  // second draw by the same viewer within one frame also stops here, since the interval is at
  // least 1.
  if (pair != nullptr && pair->rendered && frame >= pair->renderedFrame && frame - pair->renderedFrame < interval) {
    return;  // the last reflection still shows
  }
  // A frame redraws at most reflectionsPerFrame reflections; a mirror over
  // the budget keeps showing its last one and takes its turn next frame, so
  // a level with the sea and several pools in view pays one pass a frame on
  // a software rasteriser instead of all of them at once.
  if (s_BudgetFrame != frame) {
    s_BudgetFrame = frame;
    s_RendersThisFrame = 0;
  }
  const bool hasPicture = pair != nullptr && pair->rendered;
  // Only a viewer that already has a picture can be put off. A first reflection, or one after a
  // texture change, is drawn even over the budget and still counted.
  if (hasPicture && s_RendersThisFrame >= std::max(QualitySettings::reflectionsPerFrame, 1)) return;
  ++s_RendersThisFrame;
  if (pair != nullptr) {
    pair->rendered = true;
    pair->renderedFrame = frame;
  }

  const int oldPixelLightCount = QualitySettings::pixelLightCount;
  if (m_DisablePixelLights) QualitySettings::pixelLightCount = 0;
  ScopeExit restoreLights([this, oldPixelLightCount] {
    if (m_DisablePixelLights) QualitySettings::pixelLightCount = oldPixelLightCount;
  });

  UpdateCameraModes(*cam, reflectionCamera);

  // For a mirror at height 2 facing up with an offset of 0.07, d is -2.07, which is the plane y =
  // 2.07.
  const float d = -glm::dot(normal, pos) - m_ClipPlaneOffset;
  const glm::vec4 reflectionPlane(normal, d);
  const glm::mat4 reflection = CalculateReflectionMatrix(reflectionPlane);
  const glm::vec3 oldPos = cam->transform()->position();
  const glm::vec3 newPos = glm::vec3(reflection * glm::vec4(oldPos, 1.0f));
  // Reads right to left: a world point is mirrored first, then seen through the viewer's own view.
  // CameraSpacePlane below reads this matrix back, so it has to be set before that call.
  reflectionCamera->setWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

  const glm::vec4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1.0f);
  reflectionCamera->setProjectionMatrix(cam->calculateObliqueMatrix(clipPlane));
  reflectionCamera->cullingMask = m_ReflectLayers & ~kNeverReflectedLayerBit;
  reflectionCamera->targetTexture = m_ReflectionTexture;

  // A reflection reverses the winding of triangles, so with normal culling the front faces would
  // be dropped and the back faces drawn.
  Renderer::setInvertCulling(true);
  Transform& reflectionTransform = *reflectionCamera->transform();
  // The guards unwind in reverse order: culling and camera place first, then the light count, and
  // the recursion flag last.
  ScopeExit restoreCulling([&reflectionTransform, oldPos] {
    reflectionTransform.setPosition(oldPos);
    Renderer::setInvertCulling(false);
  });
  const glm::vec3 euler = cam->transform()->eulerAngles();
  reflectionTransform.setPosition(newPos);
  reflectionTransform.setRotation(Euler::toQuat(glm::vec3(0.0f, euler.y, euler.z)));
  ++renders_;
  reflectionCamera->render();

  // The early returns above skip this step; a remade texture still reaches the materials because
  // CreateMirrorObjects clears the rendered flags, which lets the next draw through the interval
  // and budget tests.
  for (const std::shared_ptr<Material>& m : renderer->sharedMaterials) {
    if (m && m->hasProperty(kReflectionProperty)) m->setTexture(kReflectionProperty, m_ReflectionTexture);
  }
}

Camera* MirrorReflection::CreateMirrorObjects(Camera& viewer) {
  const int size = effectiveTextureSize();
  if (!m_ReflectionTexture || m_OldReflectionTextureSize != size) {
    if (m_ReflectionTexture) m_ReflectionTexture->release();
    m_ReflectionTexture = std::make_shared<RenderTexture>(size, size, kDepthBits);
    m_ReflectionTexture->name = str("__MirrorReflection", handle().slot);
    m_ReflectionTexture->isPowerOfTwo = true;
    m_ReflectionTexture->wrapMode = TextureWrapMode::Clamp;
    m_ReflectionTexture->filterMode = FilterMode::Bilinear;
    m_OldReflectionTextureSize = size;
    for (CameraPair& p : m_ReflectionCameras) p.rendered = false;  // a new texture is drawn at once
  }

  // Has to come before the search, because erasing entries would invalidate the iterator `found`.
  dropGoneViewers();
  const HandleId viewerId = viewer.handle();
  auto found = std::find_if(m_ReflectionCameras.begin(), m_ReflectionCameras.end(),
                            [&](const CameraPair& p) { return p.viewer == viewerId; });
  if (found != m_ReflectionCameras.end() && found->reflection) return found->reflection.get();

  GameObject* go = world()->createObject(str("Mirror Refl Camera id", handle().slot, " for ", viewerId.slot));
  go->transform()->setParent(transform(), false);
  auto* camera = go->addComponent<Camera>();
  camera->setEnabled(false);  // draws only when told to
  go->addComponent<Skybox>();
  go->transform()->setPositionAndRotation(transform()->position(), transform()->rotation());
  if (found != m_ReflectionCameras.end()) {
    found->reflection = camera;  // destroyed by someone else: made again
    found->rendered = false;
  } else {
    // The frame number 0 means nothing while `rendered` is false, so the interval test cannot take
    // a new entry for one drawn in frame 0.
    m_ReflectionCameras.push_back(CameraPair{viewerId, Ref<Camera>(&viewer), Ref<Camera>(camera), 0, false});
  }
  return camera;
}

// The result points into the vector, so it holds only until an entry is added or erased. It is
// null when the viewer has no entry.
MirrorReflection::CameraPair* MirrorReflection::pairOf(const Camera& viewer) {
  const HandleId id = viewer.handle();
  for (CameraPair& p : m_ReflectionCameras) {
    if (p.viewer == id) return &p;
  }
  return nullptr;
}

void MirrorReflection::dropGoneViewers() {
  auto gone = [](const CameraPair& p) { return !p.viewerCamera; };
  if (std::none_of(m_ReflectionCameras.begin(), m_ReflectionCameras.end(), gone)) return;
  // The cameras are destroyed while their entries still exist, since erasing first would lose the
  // references needed to find them.
  for (const CameraPair& p : m_ReflectionCameras) {
    if (!p.viewerCamera && p.reflection) world()->destroy(p.reflection->gameObject());
  }
  std::erase_if(m_ReflectionCameras, gone);
}

void MirrorReflection::UpdateCameraModes(const Camera& src, Camera* dest) {
  if (dest == nullptr) return;
  dest->clearFlags = src.clearFlags;
  dest->backgroundColor = src.backgroundColor;
  if (src.clearFlags == CameraClearFlags::Skybox) {
    const auto* sky = src.getComponent<Skybox>();
    auto* mySky = dest->getComponent<Skybox>();
    if (mySky != nullptr) {
      // A viewer without a sky material switches the copy's Skybox off, so a material taken over
      // by an earlier call does not stay in use. In other clear modes the Skybox is left as it
      // was.
      if (sky == nullptr || !sky->material) {
        mySky->setEnabled(false);
      } else {
        mySky->setEnabled(true);
        mySky->material = sky->material;
      }
    }
  }
  dest->farClipPlane = src.farClipPlane;
  dest->nearClipPlane = src.nearClipPlane;
  dest->orthographic = src.orthographic;
  dest->fieldOfView = src.fieldOfView;
  dest->setAspect(src.aspect());
  dest->orthographicSize = src.orthographicSize;
}

// Maps a point p to p - 2(n·p + w)n, which is a true reflection only for a unit normal; the fourth
// column carries the shift. For the plane (0, 1, 0, -2.07), m[1][1] is -1 and m[3][1] is 4.14, so
// a viewer at height 5 lands at -0.86, as far below 2.07 as it was above.
glm::mat4 MirrorReflection::CalculateReflectionMatrix(const glm::vec4& plane) {
  const float x = plane.x, y = plane.y, z = plane.z, w = plane.w;
  glm::mat4 m(1.0f);  // glm is column-major: m[column][row]
  m[0][0] = 1.0f - 2.0f * x * x;
  m[1][0] = -2.0f * x * y;
  m[2][0] = -2.0f * x * z;
  m[3][0] = -2.0f * w * x;
  m[0][1] = -2.0f * y * x;
  m[1][1] = 1.0f - 2.0f * y * y;
  m[2][1] = -2.0f * y * z;
  m[3][1] = -2.0f * w * y;
  m[0][2] = -2.0f * z * x;
  m[1][2] = -2.0f * z * y;
  m[2][2] = 1.0f - 2.0f * z * z;
  m[3][2] = -2.0f * w * z;
  m[0][3] = 0.0f;
  m[1][3] = 0.0f;
  m[2][3] = 0.0f;
  m[3][3] = 1.0f;
  return m;
}

glm::vec4 MirrorReflection::CameraSpacePlane(const Camera& cam, const glm::vec3& pos, const glm::vec3& normal,
                                             float sideSign) const {
  const glm::vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
  const glm::mat4 m = cam.worldToCameraMatrix();
  const glm::vec3 cpos = glm::vec3(m * glm::vec4(offsetPos, 1.0f));
  // The 0 as fourth component keeps the camera's translation out of the direction. The sign is
  // applied before the distance is taken, so both parts of the plane flip together. For a mirror
  // at height 2 facing up, offset 0.07, and an unrotated viewer at height 5, the mirrored view
  // gives (0, -1, 0, -2.93); a point at height 3 then scores 0.93, positive for the side in front.
  const glm::vec3 cnormal = glm::normalize(glm::vec3(m * glm::vec4(normal, 0.0f))) * sideSign;
  return glm::vec4(cnormal, -glm::dot(cpos, cnormal));
}

void MirrorReflection::releaseAll() {
  if (m_ReflectionTexture) {
    // The materials stop sampling it: a disabled mirror draws plain.
    if (auto* renderer = getComponent<MeshRenderer>()) {
      for (const std::shared_ptr<Material>& m : renderer->sharedMaterials) {
        // The comparison spares a shared material that by now samples a different texture. It
        // needs m_ReflectionTexture, so it runs before the reset below.
        if (m && m->getTexture(kReflectionProperty) == m_ReflectionTexture) m->setTexture(kReflectionProperty, nullptr);
      }
    }
    m_ReflectionTexture->release();
    m_ReflectionTexture.reset();
  }
  World* w = world();
  for (const CameraPair& p : m_ReflectionCameras) {
    if (p.reflection && w != nullptr) w->destroy(p.reflection->gameObject());
  }
  m_ReflectionCameras.clear();
  // effectiveTextureSize returns at least 1, so 0 matches no real size.
  m_OldReflectionTextureSize = 0;
}

void MirrorReflection::onDisable() { releaseAll(); }

// Lists only the settings; the cameras, the texture and the counters are built while running and
// are left out.
void MirrorReflection::describe(Reflect<MirrorReflection>& r) {
  r.field("m_DisablePixelLights", &MirrorReflection::m_DisablePixelLights);
  r.field("m_TextureSize", &MirrorReflection::m_TextureSize);
  r.field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset);
  r.field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers);
}

}  // namespace fw
