#pragma once
// A planar mirror: put on a flat object (a water surface, a shiny floor)
// whose renderer has a "Mirror" material. Each time a camera is about to
// draw the object, the scene as seen in the mirror is drawn into a square
// render texture by a hidden reflection camera, and every material of the
// object with a "_ReflectionTex" property samples it.
//
// The mirror plane runs through the object's position with the object's up
// direction as its normal. The reflected view is the viewer's view times the
// reflection about that plane (pushed m_ClipPlaneOffset metres along the
// normal), and its projection is the viewer's with the near plane replaced
// by the mirror plane (an oblique near plane), so nothing behind the mirror,
// nor within m_ClipPlaneOffset in front of it, shows in the reflection.
// Layer 4 ("Water") never shows in it, whatever m_ReflectLayers says.
//
// One reflection camera per viewing camera, keyed by the viewer's handle and
// made the first time that camera draws the mirror; it hangs below the
// mirror's object, is named "Mirror Refl Camera id<mirror> for <camera>" and
// stays disabled (it draws only when told to). An entry whose viewing camera
// is gone is dropped (its reflection camera destroyed) on the next render,
// and a reflection camera destroyed by someone else is made again. The
// texture, shared by all viewers, is made on the first render and remade
// when the size changes; its size is m_TextureSize capped by
// QualitySettings::reflectionTextureSize and clamped to 1 .. the largest
// texture the GPU takes.
//
// With QualitySettings::reflectionInterval above 1 (a software rasteriser's
// default: 2) a viewer's reflection is drawn only every that many frames and
// the mirror shows the last one in between: each reflection pass costs the
// CPU a full pass of the scene's draw calls and a framebuffer switch.
//
// While one mirror draws its reflection a class-wide flag is set, so every
// mirror the reflection camera sees keeps its previous texture content
// instead of recursing. The flag, the pixel-light count (0 while drawing
// with m_DisablePixelLights: no shadows in the reflection), the inverted
// face culling and the reflection camera's place are put back on every way
// out, also when the reflection render throws. A viewer behind the mirror
// plane (or on it) sees the mirror's back: nothing is drawn for it.
//
// Disabling the component destroys the texture and every reflection camera;
// enabled again, the next render builds them anew.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class Camera;
class GameObject;
class RenderTexture;

class MirrorReflection : public Component {
 public:
  static constexpr std::uint32_t kNeverReflectedLayerBit = 1u << 4;  // layer 4, "Water"

  // scene: draw the reflection with per-pixel lights (and so shadows) off.
  bool m_DisablePixelLights = true;
  // scene: width and height of the square reflection texture, pixels.
  int m_TextureSize = 256;
  // scene: metres the reflection and clip planes are pushed along the normal.
  float m_ClipPlaneOffset = 0.07f;
  // scene: layers drawn into the reflection (layer 4 always left out).
  std::uint32_t m_ReflectLayers = 0xFFFFFFFFu;

  struct CameraPair {
    HandleId viewer;           // the viewing camera's handle
    Ref<Camera> viewerCamera;  // reads empty once that camera is gone
    Ref<Camera> reflection;
    std::uint64_t renderedFrame = 0;  // Time::frameCount() of its last reflection render
    bool rendered = false;
  };
  std::vector<CameraPair> m_ReflectionCameras;
  std::shared_ptr<RenderTexture> m_ReflectionTexture;
  int m_OldReflectionTextureSize = 0;
  static inline bool s_InsideRendering = false;
  // Reflection renders of the frame `s_BudgetFrame` so far, against
  // QualitySettings::reflectionsPerFrame.
  static inline std::uint64_t s_BudgetFrame = 0;
  static inline int s_RendersThisFrame = 0;

  void onWillRenderObject() override;
  void onDisable() override;

  // Makes or reuses the texture and the reflection camera of `viewer`.
  Camera* CreateMirrorObjects(Camera& viewer);
  // Copies clear mode, background, sky and projection settings; nothing without a destination.
  static void UpdateCameraModes(const Camera& src, Camera* dest);
  // Reflection about the plane x·X + y·Y + z·Z + w = 0 (unit normal).
  static glm::mat4 CalculateReflectionMatrix(const glm::vec4& plane);
  // The plane through `pos` with normal `normal`, pushed by the clip offset,
  // in `cam`'s view space; `sideSign` flips it.
  glm::vec4 CameraSpacePlane(const Camera& cam, const glm::vec3& pos, const glm::vec3& normal, float sideSign) const;

  // The texture size used: m_TextureSize under the quality cap, 1 .. the GPU's largest.
  int effectiveTextureSize() const;
  // Reflection cameras rendered so far (tests, the frame counters).
  int reflectionRenders() const { return renders_; }

  static void describe(Reflect<MirrorReflection>& r);

 private:
  CameraPair* pairOf(const Camera& viewer);
  void dropGoneViewers();
  void releaseAll();

  int renders_ = 0;
};

}  // namespace fw
