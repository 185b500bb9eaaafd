#pragma once
// The frame system that draws the world: every enabled Camera in order of
// its depth, each into its targetTexture or onto the screen, with one
// directional light, its shadow map, the sky, fog and particles.
//
// Two backends behind the same front: GL (a window's OpenGL 3.3 context)
// and null (headless: cameras, culling, onWillRenderObject and particles run
// exactly the same, nothing is drawn and GL is never called). Nothing
// outside engine/render needs to know which one runs.
//
// Per camera: renderers whose object's layer is in the camera's culling
// mask and whose bounds are in view are visible; for each visible
// renderer's object, onWillRenderObject runs on every enabled component
// (once per object per camera, Camera::current() is that camera; a hook may
// render another camera, up to kMaxNestedRenders deep), then the pass is
// drawn: clear, sky, opaque meshes front to back, transparent meshes and
// particles back to front.
//
// Frame steps: beginFrame counts the frame; animate (step 6) advances the
// particle systems by the game's deltaTime; the cameras draw at step 8 —
// with GL inside the platform's drawFrame (the Renderer is the window's
// FrameDrawer), headless in render(). After the cameras, the screen drawers
// (the UI) draw in the order they were added, with the screen framebuffer
// bound, viewport = drawable size, and depth test, blending and face
// culling off; their drawOverlay runs after onGUI.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/HandleTable.h"
#include "engine/core/WorldSystem.h"
#include "engine/platform/FrameDrawer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/StaticBatcher.h"

namespace fw {

class Camera;
class Light;
class Material;
class MeshRenderer;
struct Particle;
class ParticleSystem;
class Renderable;
class RenderTexture;
class SdlPlatform;
class World;

class Renderer : public WorldSystem, public FrameDrawer {
 public:
  static constexpr glm::ivec2 kDefaultScreenSize{1920, 1080};
  static constexpr int kMaxNestedRenders = 4;

  struct Stats {
    int cameraPasses = 0;
    int drawCalls = 0;  // mesh submeshes and particle batches handed to the backend
    int willRenderCalls = 0;
    int shadowCasters = 0;
    int particles = 0;
    int staticBatches = 0;  // static batch chunks drawn (all passes, shadows included)
    // Draw calls the backend issued (instanced copies drawn as one); 0 headless.
    // Counted when the frame's drawing ends.
    int gpuDraws = 0;
    // Mesh triangles handed to the backend (all passes, shadows included).
    long long triangles = 0;
  };

  // Headless: the null backend with a virtual screen of `screenSize` pixels.
  static std::unique_ptr<Renderer> createHeadless(glm::ivec2 screenSize = kDefaultScreenSize);
  // Draws into the platform's window (and becomes its FrameDrawer). Null,
  // with the reason, when the GL backend cannot start.
  static std::unique_ptr<Renderer> createGl(SdlPlatform& platform, std::string& why);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer of `world` (null when it has none) and of World::current().
  static Renderer* of(const World* world);
  static Renderer* current();

  const char* systemName() const override { return "Renderer"; }
  void beginFrame(World& world, float unscaledDeltaTime) override;
  void animate(World& world, float deltaTime) override;
  void render(World& world) override;
  void drawFrame(World& world, glm::ivec2 drawablePx) override;
  void drawOverlay(World& world, glm::ivec2 drawablePx) override;

  // Screen-space drawers (not owned) called after the cameras, GL only.
  void addScreenDrawer(FrameDrawer* drawer);
  void removeScreenDrawer(FrameDrawer* drawer);

  // Draws one camera now (Camera::render).
  void renderCamera(Camera& camera);

  Camera* mainCamera() const;
  Camera* currentCamera() const { return current_; }
  std::vector<Camera*> cameras() const { return cameras_; }
  // The brightest enabled directional light; null when there is none.
  Light* mainLight() const;

  // Window coordinates (what pointer positions use) and GL pixels.
  glm::ivec2 screenSize() const;
  glm::ivec2 drawableSize() const;
  // Headless only: the virtual screen size (both of the above).
  void setScreenSize(glm::ivec2 size);

  // Swaps which triangle winding counts as front facing, for everything
  // drawn until it is switched back (a mirror's reflection render).
  static void setInvertCulling(bool invert) { invertCulling_ = invert; }
  static bool invertCulling() { return invertCulling_; }

  // Headless only: whether the frame's camera passes run at all. On by
  // default (tests read what the null backend was given); the program's
  // --headless runs switch them off, since nothing there is ever seen.
  // Particles still simulate.
  void setHeadlessPasses(bool on) { headlessPasses_ = on; }
  bool headlessPasses() const { return headlessPasses_; }

  // Counters of the frame so far (reset at beginFrame).
  const Stats& stats() const { return stats_; }
  // Frames run so far (counted at beginFrame).
  std::uint64_t frameNumber() const { return frameNumber_; }
  bool drawsPixels() const { return backend_->drawsPixels(); }
  const char* backendName() const { return backend_->name(); }
  // RGBA rows of a render texture, bottom row first; empty headless.
  std::vector<std::uint8_t> readPixels(RenderTexture& texture) { return backend_->readPixels(texture); }

  // Registration from the components' onEnable / onDisable.
  void addCamera(Camera* camera);
  void removeCamera(Camera* camera);
  void addRenderable(Renderable* renderable);
  void removeRenderable(Renderable* renderable);
  void addLight(Light* light);
  void removeLight(Light* light);

 private:
  Renderer(std::unique_ptr<RenderBackend> backend, SdlPlatform* platform, glm::ivec2 screenSize);
  void renderFrame(World& world, glm::ivec2 drawablePx);
  void prepareShadows();
  void fillLighting(LightingSetup& lighting) const;
  void fillSky(SkySetup& sky, const Camera& camera) const;
  void addParticles(PassSetup& pass, const ParticleSystem& ps, const glm::mat4& view, const glm::vec3& cameraPos);
  PassSetup& passForDepth(int depth);
  void reportFault(World* world, Component* c, const char* where, const std::string& what);
  // Merges the static renderers again when one came or went since the last build.
  void rebuildStaticBatches();

  std::unique_ptr<RenderBackend> backend_;
  SdlPlatform* platform_ = nullptr;  // GL only
  void* context_ = nullptr;          // the platform's GL context (SDL_GLContext)
  glm::ivec2 headlessScreen_;
  glm::ivec2 frameDrawable_{0};

  std::vector<Camera*> cameras_;
  std::vector<Renderable*> renderables_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<Light*> lights_;
  std::vector<FrameDrawer*> screenDrawers_;
  StaticBatcher batcher_;
  bool batchesDirty_ = false;
  std::vector<MeshRenderer*> staticScratch_;

  Camera* current_ = nullptr;
  int nesting_ = 0;
  bool nestingWarned_ = false;
  std::vector<std::unique_ptr<PassSetup>> passes_;        // one per nesting level
  std::vector<std::vector<HandleId>> visible_;            // one per nesting level
  std::vector<std::vector<std::size_t>> visibleBatches_;  // static chunks in view, one list per nesting level
  // Lists kept from frame to frame, so a frame allocates nothing once warm.
  struct HookScratch {
    std::unordered_set<std::uint64_t> seen;  // objects whose hooks ran in this pass (slot, generation)
    std::vector<HandleId> components;        // the object's components, by handle
  };
  std::vector<HookScratch> hookScratch_;  // one per nesting level
  std::vector<Camera*> cameraOrder_;
  std::vector<HandleId> cameraIds_;
  std::vector<FrameDrawer*> drawerCopy_;
  std::vector<std::pair<float, const Particle*>> particleOrder_;
  ShadowSetup shadow_;
  bool shadowValid_ = false;
  glm::vec3 shadowCenter_{0.0f};
  float shadowRadius_ = 1.0f;
  float shadowTexel_ = 0.01f;
  float shadowDepthRange_ = 1.0f;

  std::shared_ptr<Material> defaultMaterial_;
  std::shared_ptr<Material> defaultParticleMaterial_;

  Stats stats_;
  bool headlessPasses_ = true;
  std::uint64_t frameNumber_ = 0;
  std::uint64_t drawStamp_ = 0;  // counts rendered frames; renderables remember the last that drew them
  // Steady-clock time spent culling in the frame being drawn (all cameras).
  std::chrono::steady_clock::duration cullTime_{};
  // Distance (m) from the eye beyond which the scene's fog leaves nothing but
  // its own colour; infinite without fog. Renderers wholly beyond it are culled.
  static float fogCoverDistance();
  // Hands the frame's culling and drawing time (since `start`) to the world's timers.
  void reportTimes(World& world, std::chrono::steady_clock::time_point start);

  static inline bool invertCulling_ = false;

  friend class Renderable;
};

}  // namespace fw
