#pragma once
// What the Renderer hands its backend: everything one camera pass or the
// shadow pass needs, already culled and sorted. The GL backend draws it;
// the null backend (headless runs) draws nothing and never touches GL.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace fw {

class Mesh;
class Material;
class RenderTexture;

struct DrawItem {
  const Mesh* mesh = nullptr;  // null for a particle batch
  int subMesh = 0;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  float distance = 0.0f;  // from the camera, for sorting
  bool receiveShadows = true;
  int particleFirst = 0;  // particle batches: range in PassSetup::particleVertices (4 per particle)
  int particleCount = 0;
};

// Camera-facing particle corners, world space.
struct ParticleVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

struct SkySetup {
  glm::vec3 zenith{0.3f, 0.5f, 0.85f};
  glm::vec3 horizon{0.8f, 0.9f, 1.0f};
  glm::vec3 ground{0.4f, 0.4f, 0.4f};
  float exponent = 0.6f;
  bool sun = false;
  glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};  // towards the sun
  glm::vec3 sunColor{1.0f};
  float sunSizeDegrees = 2.5f;
};

struct LightingSetup {
  bool hasLight = false;
  glm::vec3 toLight{0.0f, 1.0f, 0.0f};  // unit, towards the light
  glm::vec3 lightColor{1.0f};           // colour × intensity
  glm::vec3 ambientSky{0.5f};
  glm::vec3 ambientEquator{0.45f};
  glm::vec3 ambientGround{0.3f};
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  glm::vec3 fogColor{0.8f};
  float fogDensity = 0.01f;
  float fogStart = 40.0f;
  float fogEnd = 300.0f;
  bool shadows = false;  // the shadow map of this frame is valid and wanted
  glm::mat4 lightViewProjection{1.0f};
  float shadowStrength = 0.75f;
  float shadowBias = 0.0f;        // depth units
  float shadowNormalBias = 0.0f;  // metres
  glm::vec3 shadowCenter{0.0f};   // shadows fade out towards this sphere's edge
  float shadowRadius = 1.0f;
};

struct ShadowSetup {
  glm::mat4 lightViewProjection{1.0f};
  int resolution = 2048;
  std::vector<DrawItem> casters;
};

struct PassSetup {
  RenderTexture* target = nullptr;  // null: the screen
  glm::ivec4 viewport{0};           // pixels of the target
  CameraClearFlags clear = CameraClearFlags::Skybox;
  Color background;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  bool invertCulling = false;
  SkySetup sky;
  LightingSetup lighting;
  std::vector<DrawItem> opaque;       // front to back
  std::vector<DrawItem> transparent;  // back to front, meshes and particle batches
  std::vector<ParticleVertex> particleVertices;

  void clearLists() {
    opaque.clear();
    transparent.clear();
    particleVertices.clear();
  }
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  // False for the null backend: the Renderer then skips building vertices.
  virtual bool drawsPixels() const = 0;
  // True when pixels are drawn on the CPU (Mesa's llvmpipe): the renderer
  // then starts from QualitySettings' cheaper software defaults.
  virtual bool softwareRasterizer() const { return false; }
  // The largest texture (and render target) side the GPU takes, pixels.
  virtual int maxTextureSize() const { return 8192; }
  virtual void beginFrame(glm::ivec2 drawableSize) = 0;
  virtual void renderShadowMap(const ShadowSetup& shadow) = 0;
  virtual void drawPass(const PassSetup& pass) = 0;
  // Leaves the screen framebuffer bound with plain state for whoever draws next.
  virtual void endFrame() = 0;
  // Draw calls the backend issued since beginFrame, an instanced draw of
  // many copies counted once; 0 for a backend that draws nothing.
  virtual int drawsIssued() const { return 0; }
  // RGBA rows of a render texture, bottom row first; empty when nothing was drawn.
  virtual std::vector<std::uint8_t> readPixels(RenderTexture& texture) = 0;
};

}  // namespace fw
