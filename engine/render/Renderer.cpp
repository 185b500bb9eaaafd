/*
 * Draws a World's scene through a backend. Components and lights register here as raw pointers,
 * and each frame merges static meshes into chunks, renders one shadow map for the main light, then
 * renders the active cameras in depth order. Each camera culls into a list of handles, runs the
 * render hooks, resolves the handles again and fills a PassSetup that the backend draws. A hook
 * may render another camera, so the working lists exist once per nesting level. Frames come in
 * through drawFrame when there is a platform and through render when there is none; beginFrame
 * clears the counters they add to.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/Skybox.h"

namespace fw {

namespace {

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Removes the first match and ignores an item that isn't there, so removing twice does no harm.
// The rest keep their order, which matters because mainCamera and mainLight settle ties by
// registration order.
template <typename T>
void eraseOne(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

// Gives null when the table returns null or when the object isn't a T. Callers keep handles over
// code that may destroy objects, and must test the result each time.
template <typename T>
T* resolve(HandleId id) {
  return dynamic_cast<T*>(HandleTable::instance().get(id));
}

// The range test has to come before the shift, since shifting a 32-bit value by a negative amount
// or by 32 and more is undefined. A mask of 5 (binary 101) contains layers 0 and 2.
bool inMask(std::uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

// How far behind the covered area (towards the light) shadow casters are
// still caught, metres.
constexpr float kCasterReach = 60.0f;

// The largest stretch of a model matrix: mesh metres to world metres.
float largestScale(const glm::mat4& model) {
  // Each of the first three columns is where a unit step along one model axis lands, so its length
  // is the scale on that axis. A scale of (1, 2, 3) gives 3.
  return std::max(
      {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
}

}  // namespace

// ---------------------------------------------------------------- creation

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, SdlPlatform* platform, glm::ivec2 screenSize)
    : backend_(std::move(backend)), platform_(platform), headlessScreen_(glm::max(screenSize, glm::ivec2(1))) {
  // A new world starts from the default look, a software rasteriser from
  // its cheaper defaults.
  RenderSettings::reset();
  // The flag goes in before reset() so that the defaults can depend on it, and maxTextureSize goes
  // in after it so that reset() can't overwrite the backend's limit.
  QualitySettings::softwareRasterizer = backend_->softwareRasterizer();
  QualitySettings::reset();
  QualitySettings::maxTextureSize = backend_->maxTextureSize();
  invertCulling_ = false;
  defaultMaterial_ = std::make_shared<Material>("Standard");
  defaultMaterial_->name = "Default";
  defaultMaterial_->color = Color(0.8f, 0.8f, 0.8f);
  defaultParticleMaterial_ = std::make_shared<Material>("Particles");
  defaultParticleMaterial_->name = "Default-Particle";
  defaultParticleMaterial_->mainTexture = ProceduralTextures::disc();
  // One pass and one visible list per nesting level, made up front: a nested
  // render must never move the lists of the render it runs inside.
  for (int i = 0; i <= kMaxNestedRenders; ++i) passes_.push_back(std::make_unique<PassSetup>());
  visible_.resize(static_cast<std::size_t>(kMaxNestedRenders) + 1);
  visibleBatches_.resize(static_cast<std::size_t>(kMaxNestedRenders) + 1);
  hookScratch_.resize(static_cast<std::size_t>(kMaxNestedRenders) + 1);
  Log::info("RENDER",
            str("renderer started (", backend_->name(), " backend",
                QualitySettings::softwareRasterizer ? ", software rasteriser: its quality defaults" : "", ")"));
}

std::unique_ptr<Renderer> Renderer::createHeadless(glm::ivec2 screenSize) {
  return std::unique_ptr<Renderer>(new Renderer(std::make_unique<NullBackend>(), nullptr, screenSize));
}

// Returns null when the GL backend can't be made, with why handed to GlBackend::create for the
// reason. The GL context is remembered because the destructor compares it with the current one to
// tell whether the platform may still be used.
std::unique_ptr<Renderer> Renderer::createGl(SdlPlatform& platform, std::string& why) {
  std::unique_ptr<GlBackend> gl = GlBackend::create(why);
  if (!gl) return nullptr;
  std::unique_ptr<Renderer> r(new Renderer(std::move(gl), &platform, platform.windowSize()));
  r->context_ = platform.glContext();
  platform.setDrawer(r.get());
  return r;
}

Renderer::~Renderer() {
  // The systems are torn down after the scene. The platform (added before
  // the renderer) is gone by now in a normal shutdown and took the GL
  // context with it: the GL backend then only forgets its names. While its
  // context is still current the platform is still there: it must not keep
  // calling a drawer that is gone.
  if (platform_ != nullptr && context_ != nullptr && SDL_GL_GetCurrentContext() == context_ &&
      platform_->drawer() == this) {
    platform_->setDrawer(nullptr);
  }
  // Components may outlive the renderer. Clearing their back pointers keeps them from reaching a
  // renderer that is gone.
  for (Renderable* r : renderables_) {
    r->registered_ = nullptr;
    r->batched_ = false;
  }
  for (Camera* c : cameras_) c->registered_ = nullptr;
}

Renderer* Renderer::of(const World* world) { return world ? world->system<Renderer>() : nullptr; }

Renderer* Renderer::current() { return of(World::current()); }

// ---------------------------------------------------------------- registration

void Renderer::addCamera(Camera* camera) {
  // Adding a camera twice has no effect, so it is never rendered twice in a frame for that reason.
  if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
}

void Renderer::removeCamera(Camera* camera) {
  eraseOne(cameras_, camera);
  // current_ is a raw pointer, and a hook may disable or destroy the camera being rendered.
  if (current_ == camera) current_ = nullptr;
}

void Renderer::addRenderable(Renderable* renderable) {
  if (std::find(renderables_.begin(), renderables_.end(), renderable) != renderables_.end()) return;
  renderables_.push_back(renderable);
  // Only marks the batches as stale; the rebuild waits for the next renderFrame, so loading a
  // thousand static meshes costs one rebuild.
  if (auto* mr = dynamic_cast<MeshRenderer*>(renderable); mr != nullptr && mr->isStatic) batchesDirty_ = true;
  // Kept in a second list so animate doesn't have to cast every renderable each frame.
  if (auto* ps = dynamic_cast<ParticleSystem*>(renderable)) particleSystems_.push_back(ps);
}

void Renderer::removeRenderable(Renderable* renderable) {
  eraseOne(renderables_, renderable);
  if (renderable->batched_) {
    // Its part of a batch goes at the next frame's rebuild.
    renderable->batched_ = false;
    batchesDirty_ = true;
  }
  if (auto* ps = dynamic_cast<ParticleSystem*>(renderable)) eraseOne(particleSystems_, ps);
}

void Renderer::addLight(Light* light) {
  if (std::find(lights_.begin(), lights_.end(), light) == lights_.end()) lights_.push_back(light);
}

void Renderer::removeLight(Light* light) { eraseOne(lights_, light); }

void Renderer::addScreenDrawer(FrameDrawer* drawer) {
  if (drawer != nullptr && std::find(screenDrawers_.begin(), screenDrawers_.end(), drawer) == screenDrawers_.end()) {
    screenDrawers_.push_back(drawer);
  }
}

void Renderer::removeScreenDrawer(FrameDrawer* drawer) { eraseOne(screenDrawers_, drawer); }

// Takes the first match in registration order; the cameras' depth plays no part. Null when no
// active camera has the tag.
Camera* Renderer::mainCamera() const {
  for (Camera* c : cameras_) {
    if (c->isActiveAndEnabled() && c->compareTag(Camera::kMainCameraTag)) return c;
  }
  return nullptr;
}

// Picks the strongest active directional light. The comparison is strict, so among equals the one
// registered first wins: intensities 1, 1.5 and 1.5 give the second light.
Light* Renderer::mainLight() const {
  Light* best = nullptr;
  for (Light* l : lights_) {
    if (!l->isActiveAndEnabled() || l->type != LightType::Directional) continue;
    if (best == nullptr || l->intensity > best->intensity) best = l;
  }
  return best;
}

// ---------------------------------------------------------------- sizes

glm::ivec2 Renderer::screenSize() const {
  if (platform_ != nullptr) return glm::max(platform_->windowSize(), glm::ivec2(1));
  return headlessScreen_;
}

// With a platform, the size given to the latest drawFrame wins, so code running between frames
// sees the size that was really drawn. Before the first frame the platform is asked. The result is
// at least 1 by 1, which keeps aspect ratios free of division by zero.
glm::ivec2 Renderer::drawableSize() const {
  if (platform_ != nullptr) {
    if (frameDrawable_.x > 0 && frameDrawable_.y > 0) return frameDrawable_;
    return glm::max(platform_->drawableSize(), glm::ivec2(1));
  }
  return headlessScreen_;
}

void Renderer::setScreenSize(glm::ivec2 size) {
  if (platform_ != nullptr) {
    Log::warn("RENDER", "setScreenSize is for headless runs; the window decides its own size");
    return;
  }
  headlessScreen_ = glm::max(size, glm::ivec2(1));
}

// ---------------------------------------------------------------- frame

void Renderer::beginFrame(World&, float) {
  // The counters are cleared here and not in renderFrame, so whatever is rendered after this call
  // adds to the same frame's totals.
  ++frameNumber_;
  stats_ = Stats{};
}

// Every active system is simulated, seen by a camera or not, so an effect is at the right point
// when it comes into view.
void Renderer::animate(World&, float deltaTime) {
  for (ParticleSystem* ps : particleSystems_) {
    if (ps->isActiveAndEnabled()) ps->simulate(deltaTime);
  }
}

// Runs passes only without a platform and with headlessPasses_ on. With a platform the frame is
// drawn by drawFrame, and rendering here too would draw it twice.
void Renderer::render(World& world) {
  if (platform_ == nullptr && headlessPasses_) {
    const auto start = std::chrono::steady_clock::now();
    renderFrame(world, headlessScreen_);
    reportTimes(world, start);
  }
}

void Renderer::drawFrame(World& world, glm::ivec2 drawablePx) {
  const auto start = std::chrono::steady_clock::now();
  frameDrawable_ = drawablePx;
  renderFrame(world, drawablePx);
  // A copy: a drawer may add or remove drawers while it draws.
  drawerCopy_.assign(screenDrawers_.begin(), screenDrawers_.end());
  for (FrameDrawer* d : drawerCopy_) d->drawFrame(world, drawablePx);
  reportTimes(world, start);
}

// Splits the span since start out of the present timer: of 10 ms with 2 ms of culling, 2 go to
// culling and 8 to drawing. cullTime_ has summed the culling of all cameras, nested ones included,
// and is cleared for the next frame.
void Renderer::reportTimes(World& world, std::chrono::steady_clock::time_point start) {
  const auto total = std::chrono::steady_clock::now() - start;
  FrameTimers& timers = world.frameTimers();
  timers.move(FrameTimers::kPresent, FrameTimers::kCulling, cullTime_);
  timers.move(FrameTimers::kPresent, FrameTimers::kDrawing, total - cullTime_);
  timers.drawCalls = stats_.drawCalls;
  timers.shadowCasters = stats_.shadowCasters;
  stats_.gpuDraws = backend_->drawsIssued();
  timers.gpuDraws = stats_.gpuDraws;
  cullTime_ = {};
}

void Renderer::drawOverlay(World& world, glm::ivec2 drawablePx) {
  drawerCopy_.assign(screenDrawers_.begin(), screenDrawers_.end());
  for (FrameDrawer* d : drawerCopy_) d->drawOverlay(world, drawablePx);
}

// Clears each batched_ mark, then sets it again only for the sources the batcher really took. A
// marked renderer is skipped by both the shadow and the camera loops because its chunk is drawn
// instead; a static one that was not taken goes on being drawn by itself.
void Renderer::rebuildStaticBatches() {
  batchesDirty_ = false;
  staticScratch_.clear();
  for (Renderable* r : renderables_) {
    r->batched_ = false;
    auto* mr = dynamic_cast<MeshRenderer*>(r);
    if (mr != nullptr && mr->isStatic) staticScratch_.push_back(mr);
  }
  batcher_.build(staticScratch_);
  std::size_t merged = 0;
  for (const StaticBatcher::Batch& b : batcher_.batches()) {
    for (HandleId id : b.sources) {
      if (Renderable* r = resolve<Renderable>(id)) r->batched_ = true;
    }
    merged += b.sources.size();
  }
  Log::info("RENDER", str("static batches: ", batcher_.batches().size(), " chunks from ", merged, " of ",
                          staticScratch_.size(), " static renderers (", renderables_.size(), " renderers)"));
  staticScratch_.clear();
}

void Renderer::renderFrame(World&, glm::ivec2 drawablePx) {
  // A new stamp for this frame. renderCamera copies it to whatever it draws, which is how a
  // renderable knows the latest frame it was drawn in.
  ++drawStamp_;
  // Has to happen before the shadow and camera passes, since both walk the batches. It is not
  // repeated during the frame because renderCamera holds indices into the batch list while hooks
  // run.
  if (batchesDirty_ || batcher_.sourceMoved()) rebuildStaticBatches();
  backend_->beginFrame(drawablePx);
  prepareShadows();

  std::vector<Camera*>& order = cameraOrder_;
  order.clear();
  for (Camera* c : cameras_) {
    if (c->isActiveAndEnabled()) order.push_back(c);
  }
  // Lower depth is rendered first, so a camera with a higher depth draws over it. The sort is
  // stable: cameras of equal depth stay in registration order.
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  std::vector<HandleId>& ids = cameraIds_;
  ids.clear();
  // Handles are copied out because a hook may add or remove cameras, which would upset a loop over
  // cameras_, or destroy one and leave a dangling pointer in order.
  for (Camera* c : order) ids.push_back(c->handle());
  for (HandleId id : ids) {
    // A hook of an earlier camera may have disabled or destroyed this one.
    Camera* c = resolve<Camera>(id);
    if (c != nullptr && c->isActiveAndEnabled()) renderCamera(*c);
  }
  backend_->endFrame();
}

// ---------------------------------------------------------------- shadows

void Renderer::prepareShadows() {
  // Cleared first, so each early return below leaves shadows off for the frame and fillLighting
  // doesn't use an old map.
  shadowValid_ = false;
  Light* light = mainLight();
  if (light == nullptr || !light->shadows || !QualitySettings::shadows || QualitySettings::pixelLightCount <= 0) return;
  // There is one shadow map per frame, fitted to this camera's view and then used by every camera.
  // Without a main camera the first active one stands in.
  Camera* reference = mainCamera();
  if (reference == nullptr) {
    for (Camera* c : cameras_) {
      if (c->isActiveAndEnabled()) {
        reference = c;
        break;
      }
    }
  }
  if (reference == nullptr) return;

  // The reference camera's view out to the shadow distance.
  float distance = std::isfinite(QualitySettings::shadowDistance) && QualitySettings::shadowDistance > 0.0f
                       ? QualitySettings::shadowDistance
                       : 60.0f;
  // The covered view ends at the shadow distance or the far plane, whichever is nearer: a far
  // plane of 1000 and a distance of 60 give 60. The added centimetre keeps a far plane that is not
  // beyond the near one from giving a view without depth.
  float farPlane = std::min(distance, std::max(reference->farClipPlane, reference->nearClipPlane + 0.01f));
  std::array<glm::vec3, 8> corners;
  int k = 0;
  // Fills the array with the four near corners first and the four far ones after them.
  for (float z : {std::max(reference->nearClipPlane, 0.01f), farPlane}) {
    for (float x : {0.0f, 1.0f}) {
      for (float y : {0.0f, 1.0f}) corners[static_cast<std::size_t>(k++)] = reference->viewportToWorldPoint({x, y, z});
    }
  }
  // The heights that shadow receivers within the shadow distance fill.
  const glm::vec3 eye = reference->transform()->position();
  // Starting from reversed infinities lets the first receiver set both ends. With no receiver in
  // reach they stay reversed and go to ShadowFit::fit like that.
  float minY = INFINITY;
  float maxY = -INFINITY;
  for (Renderable* r : renderables_) {
    if (!r->receiveShadows || !r->isActiveAndEnabled()) continue;
    const Bounds b = r->bounds();
    if (BoundsMath::isEmpty(b)) continue;
    // Clamping the eye into the box gives the box's nearest point. For a box from x = 10 to 20 and
    // an eye at x = 0 that is x = 10; an eye inside the box gives a distance of 0, so its box
    // always counts.
    const glm::vec3 nearest = glm::clamp(eye, b.min(), b.max());
    if (glm::length(nearest - eye) > distance) continue;
    minY = std::min(minY, b.min().y);
    maxY = std::max(maxY, b.max().y);
  }

  glm::vec3 toLight = -light->transform()->forward();
  int resolution = std::clamp(QualitySettings::shadowResolution, 256, 4096);
  const ShadowFit::Result fit = ShadowFit::fit(corners, minY, maxY, toLight, resolution, kCasterReach);
  if (!fit.valid) return;
  shadow_.lightViewProjection = fit.lightViewProjection;
  shadow_.resolution = resolution;
  shadow_.casters.clear();

  Frustum frustum(shadow_.lightViewProjection);
  for (Renderable* r : renderables_) {
    // Batched renderers are left out here because their chunks cast for them further down.
    if (!r->castShadows || r->batched_ || !r->isActiveAndEnabled()) continue;
    auto* mr = dynamic_cast<MeshRenderer*>(r);
    if (mr == nullptr || !mr->mesh || !mr->mesh->drawable()) continue;
    if (!frustum.intersects(mr->bounds())) continue;
    const glm::mat4& model = mr->transform()->localToWorldMatrix();
    // A round shape's coarser level where its facets stay within half a shadow-map texel.
    const Mesh& detail = mr->mesh->detailFor(largestScale(model) / std::max(fit.texel, 1e-6f));
    for (int i = 0; i < mr->mesh->subMeshCount(); ++i) {
      // A sub-mesh without a material slot, or with an empty one, gets a null material and still
      // casts a shadow.
      const Material* m = i < static_cast<int>(mr->sharedMaterials.size())
                              ? mr->sharedMaterials[static_cast<std::size_t>(i)].get()
                              : nullptr;
      if (m != nullptr && (m->transparent() || m->shader().kind() == ShaderKind::Particles)) continue;
      DrawItem item;
      // A coarser level may have fewer sub-meshes than the full mesh. Index i would then be out of
      // its range, so that part is taken from the full mesh.
      item.mesh = i < detail.subMeshCount() ? &detail : mr->mesh.get();
      stats_.triangles += item.mesh->subMeshes()[static_cast<std::size_t>(i)].indexCount / 3;
      item.subMesh = i;
      item.material = m;
      item.model = model;
      shadow_.casters.push_back(item);
    }
  }
  // Static chunks: only those near the camera and inside the light's view.
  for (const StaticBatcher::Batch& b : batcher_.batches()) {
    if (!b.castShadows) continue;
    const glm::vec3 nearest = glm::clamp(eye, b.bounds.min(), b.bounds.max());
    // A chunk beyond the shadow distance can still throw a shadow into the covered area, so the
    // reach is added: with a distance of 60, chunks up to 120 m away are kept.
    if (glm::length(nearest - eye) > distance + kCasterReach) continue;
    if (!frustum.intersects(b.bounds)) continue;
    DrawItem item;
    const bool far = b.farMesh && b.farError <= Mesh::kMaxOutlineErrorPixels * fit.texel;
    item.mesh = far ? b.farMesh.get() : b.mesh.get();
    // A coarser terrain surface or farther round mesh where its gap stays
    // within half a shadow-map texel (for terrain tighter than on screen: a
    // raised caster over its own full surface would shade it).
    for (const StaticBatcher::Lod& level : b.levels) {
      // Stopping at the first level over the limit relies on levels being ordered by growing
      // error. The last one that passes is used and replaces the choice between mesh and farMesh
      // above.
      if (level.error > Mesh::kMaxOutlineErrorPixels * fit.texel) break;
      item.mesh = level.mesh.get();
    }
    item.material = b.material.get();
    shadow_.casters.push_back(item);
    stats_.triangles += static_cast<long long>(item.mesh->triangleCount());
    ++stats_.staticBatches;
  }
  stats_.shadowCasters += static_cast<int>(shadow_.casters.size());
  backend_->renderShadowMap(shadow_);
  // Set only once the map has been rendered. The values after it are what fillLighting needs to
  // turn biases into light depth and to place the covered area around the eye.
  shadowValid_ = true;
  shadowCenter_ = eye;
  shadowRadius_ = distance;
  shadowTexel_ = fit.texel;
  shadowDepthRange_ = fit.depthRange;
}

// ---------------------------------------------------------------- per camera

float Renderer::fogCoverDistance() {
  // Infinity means that fog hides nothing, and renderCamera then skips its distance test.
  if (!RenderSettings::fog) return std::numeric_limits<float>::infinity();
  // Where the fog's factor (1: clear, 0: fog colour) drops below half a step
  // of an 8-bit channel, so the pixels are the fog colour however lit.
  constexpr float kHidden = 0.5f / 255.0f;
  const float density = RenderSettings::fogDensity;
  switch (RenderSettings::fogMode) {
    case FogMode::Linear: {
      const float start = RenderSettings::fogStartDistance;
      // Same limit as in fillLighting, so the distance used for culling matches the fog that is
      // drawn.
      const float end = std::max(RenderSettings::fogEndDistance, start + 0.01f);
      return std::isfinite(end) ? end : std::numeric_limits<float>::infinity();
    }
    case FogMode::Exponential:
      // Solves exp(-density * d) = kHidden for d. -ln(0.5 / 255) is about 6.23, so a density of
      // 0.01 covers everything from about 623 m; the squared mode takes the root first and reaches
      // only about 250 m.
      return density > 0.0f ? -std::log(kHidden) / density : std::numeric_limits<float>::infinity();
    case FogMode::ExponentialSquared:
      return density > 0.0f ? std::sqrt(-std::log(kHidden)) / density : std::numeric_limits<float>::infinity();
  }
  return std::numeric_limits<float>::infinity();
}

PassSetup& Renderer::passForDepth(int depth) { return *passes_[static_cast<std::size_t>(depth)]; }

// Runs once per pass, after the hooks, so a hook's changes to the light or to RenderSettings
// already show in that pass. Negative intensities, density and biases count as 0.
void Renderer::fillLighting(LightingSetup& l) const {
  const float ai = std::max(0.0f, RenderSettings::ambientIntensity);
  l.ambientSky = rgb(RenderSettings::ambientSkyColor) * ai;
  l.ambientEquator = rgb(RenderSettings::ambientEquatorColor) * ai;
  l.ambientGround = rgb(RenderSettings::ambientGroundColor) * ai;
  l.fog = RenderSettings::fog;
  l.fogMode = RenderSettings::fogMode;
  l.fogColor = rgb(RenderSettings::fogColor);
  l.fogDensity = std::max(0.0f, RenderSettings::fogDensity);
  l.fogStart = RenderSettings::fogStartDistance;
  l.fogEnd = std::max(RenderSettings::fogEndDistance, RenderSettings::fogStartDistance + 0.01f);
  Light* light = mainLight();
  l.hasLight = light != nullptr;
  l.shadows = false;
  if (light != nullptr) {
    l.toLight = -light->transform()->forward();
    l.lightColor = rgb(light->color) * std::max(0.0f, light->intensity);
    l.shadows = shadowValid_ && light->shadows && QualitySettings::pixelLightCount > 0;
    l.lightViewProjection = shadow_.lightViewProjection;
    l.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    // shadowBias is counted in texels: times the texel size it is metres, and divided by the depth
    // range it is a share of the light's depth. A bias of 1 with texels of 0.05 m and a range of
    // 200 m gives 0.00025. The normal bias stays in metres.
    l.shadowBias = std::max(0.0f, light->shadowBias) * shadowTexel_ / shadowDepthRange_;
    l.shadowNormalBias = std::max(0.0f, light->shadowNormalBias) * shadowTexel_;
    l.shadowCenter = shadowCenter_;
    l.shadowRadius = shadowRadius_;
  }
}

void Renderer::fillSky(SkySetup& sky, const Camera& camera) const {
  sky.zenith = rgb(RenderSettings::skyZenithColor);
  sky.horizon = rgb(RenderSettings::skyHorizonColor);
  sky.ground = rgb(RenderSettings::skyGroundColor);
  sky.exponent = RenderSettings::skyExponent;
  sky.sunSizeDegrees = RenderSettings::sunSize;
  // An enabled Skybox on the camera's own object replaces the three colours and the sun size for
  // this camera only. The exponent and the sunDisc switch still come from RenderSettings.
  if (const Skybox* box = camera.getComponent<Skybox>(); box != nullptr && box->enabled() && box->material) {
    const Material& m = *box->material;
    sky.zenith = rgb(m.getColor("_ZenithColor"));
    sky.horizon = rgb(m.getColor("_HorizonColor"));
    sky.ground = rgb(m.getColor("_GroundColor"));
    sky.sunSizeDegrees = m.getFloat("_SunSize");
  }
  Light* light = mainLight();
  sky.sun = RenderSettings::sunDisc && light != nullptr && sky.sunSizeDegrees > 0.0f;
  if (light != nullptr) {
    sky.sunDirection = -light->transform()->forward();
    sky.sunColor = rgb(light->color) * std::max(0.0f, light->intensity);
  }
}

void Renderer::reportFault(World* world, Component* c, const char* where, const std::string& what) {
  if (world != nullptr) {
    world->reportFault(c, where, what);
  } else {
    Log::error("GAME", str(c->describePath(), " ", where, ": ", what));
  }
}

// Adds one draw item for the whole system and four vertices per particle to the pass.
// particleFirst is an offset in vertices but particleCount counts particles: after a system of 5,
// the next one with 10 gets 20 and 10.
void Renderer::addParticles(PassSetup& pass, const ParticleSystem& ps, const glm::mat4& view,
                            const glm::vec3& cameraPos) {
  const std::vector<Particle>& live = ps.particles();
  if (live.empty()) return;
  stats_.particles += static_cast<int>(live.size());
  const Material* material = ps.material ? ps.material.get() : defaultParticleMaterial_.get();
  DrawItem item;
  item.material = material;
  item.distance = glm::length(ps.bounds().center - cameraPos);
  item.particleFirst = static_cast<int>(pass.particleVertices.size());
  item.particleCount = static_cast<int>(live.size());
  ++stats_.drawCalls;
  // Without pixels to draw, the quads are skipped, but the item and the counters are still filled
  // in.
  if (backend_->drawsPixels()) {
    // The first two columns of the inverse view are the camera's right and up axes in world space.
    // Quads built on them face the camera from wherever it looks.
    glm::mat4 toWorld = glm::inverse(view);
    glm::vec3 right = glm::normalize(glm::vec3(toWorld[0]));
    glm::vec3 up = glm::normalize(glm::vec3(toWorld[1]));
    std::vector<std::pair<float, const Particle*>>& order = particleOrder_;
    order.clear();
    for (const Particle& p : live) order.emplace_back(glm::length(ps.worldPosition(p) - cameraPos), &p);
    // Additive blending gives the same sum in any order, so the sort is saved. Other modes need
    // the farthest particle first.
    if (material->blend != BlendMode::Additive) {
      std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    for (const auto& [d, p] : order) {
      glm::vec3 centre = ps.worldPosition(*p);
      float half = ps.sizeOf(*p) * 0.5f;
      Color c = ps.colorOf(*p);
      glm::vec4 colour(c.r, c.g, c.b, c.a);
      glm::vec3 r = right * half, u = up * half;
      pass.particleVertices.push_back({centre - r - u, {0.0f, 0.0f}, colour});
      pass.particleVertices.push_back({centre + r - u, {1.0f, 0.0f}, colour});
      pass.particleVertices.push_back({centre + r + u, {1.0f, 1.0f}, colour});
      pass.particleVertices.push_back({centre - r + u, {0.0f, 1.0f}, colour});
    }
  }
  pass.transparent.push_back(item);
}

void Renderer::renderCamera(Camera& camera) {
  // Hooks can make cameras render each other without end, as two facing mirrors would. The warning
  // is given once, while the skip applies every time.
  if (nesting_ >= kMaxNestedRenders) {
    if (!nestingWarned_) {
      Log::warn("RENDER", str(camera.describePath(), ": camera renders nested ", kMaxNestedRenders,
                              " deep (a render hook renders a camera whose view renders again); skipped"));
      nestingWarned_ = true;
    }
    return;
  }
  // The guard above keeps this below kMaxNestedRenders, so it is a valid index into the lists made
  // in the constructor.
  const int level = nesting_;
  PassSetup& pass = passForDepth(level);
  std::vector<HandleId>& visible = visible_[static_cast<std::size_t>(level)];
  ++nesting_;
  Camera* previous = current_;
  current_ = &camera;
  const HandleId cameraId = camera.handle();
  World* world = camera.world();

  // Cull: out of the view, or so far that the fog covers all of it.
  {
    const auto cullStart = std::chrono::steady_clock::now();
    glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    Frustum frustum(viewProjection);
    const float fogReach = fogCoverDistance();
    const float fogReach2 = fogReach * fogReach;
    const bool fogCulls = std::isfinite(fogReach);
    const glm::vec3 eye = camera.transform()->position();
    visible.clear();
    for (Renderable* r : renderables_) {
      if (r->batched_ || !r->isActiveAndEnabled()) continue;
      if (!inMask(camera.cullingMask, r->gameObject()->layer())) continue;
      const Bounds b = r->bounds();
      if (fogCulls) {
        // The bounds' nearest point to the eye: no pixel of the object is nearer.
        const glm::vec3 gap = glm::max(glm::abs(b.center - eye) - b.extents, glm::vec3(0.0f));
        if (glm::dot(gap, gap) > fogReach2) continue;
      }
      if (!frustum.intersects(b)) continue;
      // Stored as a handle because the hooks that run before drawing may destroy the object.
      visible.push_back(r->handle());
    }
    std::vector<std::size_t>& chunks = visibleBatches_[static_cast<std::size_t>(level)];
    chunks.clear();
    const std::vector<StaticBatcher::Batch>& batches = batcher_.batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
      const StaticBatcher::Batch& b = batches[i];
      if (!inMask(camera.cullingMask, b.layer)) continue;
      if (fogCulls) {
        // The gap per axis is 0 where the eye lies within the box's extent. A centre 100 m away
        // along x with an extent of 10 leaves 90 m, and both sides are compared squared to save a
        // root.
        const glm::vec3 gap = glm::max(glm::abs(b.bounds.center - eye) - b.bounds.extents, glm::vec3(0.0f));
        if (glm::dot(gap, gap) > fogReach2) continue;
      }
      if (!frustum.intersects(b.bounds)) continue;
      // Chunks are kept by index, with their layer, fog and view tests already passed; hooks run
      // only for the list of single renderables.
      chunks.push_back(i);
    }
    cullTime_ += std::chrono::steady_clock::now() - cullStart;
  }

  // Render hooks, once per visible object. A hook may change anything,
  // render other cameras or destroy objects, so everything is looked up
  // again by handle afterwards.
  {
    std::unordered_set<std::uint64_t>& seen = hookScratch_[static_cast<std::size_t>(level)].seen;
    std::vector<HandleId>& components = hookScratch_[static_cast<std::size_t>(level)].components;
    seen.clear();
    for (std::size_t i = 0; i < visible.size(); ++i) {
      Renderable* r = resolve<Renderable>(visible[i]);
      if (r == nullptr) continue;
      GameObject* go = r->gameObject();
      const HandleId goId = go->handle();
      // An object with several visible renderables gets its hooks once. The key has the slot in
      // its upper half and the generation in its lower, so a new object in a reused slot isn't
      // taken for the old one.
      if (!seen.insert((static_cast<std::uint64_t>(goId.slot) << 32) | goId.generation).second) continue;
      components.clear();
      // Copied before any hook runs, since a hook that adds or removes a component would change
      // the list being walked.
      for (const auto& c : go->components()) components.push_back(c->handle());
      for (HandleId cid : components) {
        Component* c = resolve<Component>(cid);
        if (c == nullptr || !c->isActiveAndEnabled()) continue;
        // Set again before each call because an earlier hook may have led to removeCamera, which
        // clears it.
        current_ = &camera;
        ++stats_.willRenderCalls;
        // An exception is reported against its component and the loop goes on, so one failing hook
        // doesn't stop the others or leave nesting_ raised.
        try {
          c->onWillRenderObject();
        } catch (const std::exception& e) {
          reportFault(world, c, "onWillRenderObject", e.what());
        } catch (...) {
          reportFault(world, c, "onWillRenderObject", "unknown exception");
        }
      }
    }
    current_ = &camera;
  }

  Camera* cam = resolve<Camera>(cameraId);
  if (cam == nullptr) {
    // The camera itself went in a hook.
    current_ = previous;
    // Every way out after the increment must undo it; otherwise the count would creep up until all
    // cameras were skipped.
    --nesting_;
    return;
  }

  // Draw lists.
  pass.clearLists();
  // Read again after the hooks, which may have moved the camera; the visible list still comes from
  // the matrices before them. The position is taken from the view matrix so that the two always
  // agree.
  pass.view = cam->worldToCameraMatrix();
  pass.projection = cam->projectionMatrix();
  pass.cameraPosition = glm::vec3(glm::inverse(pass.view)[3]);
  // Pixels per metre across the view: at 1 m from the eye for a perspective
  // projection (a mirror's oblique one too), everywhere for an orthographic one.
  const bool perspective = pass.projection[3][3] == 0.0f;
  // For a vertical view of 60 degrees over 1080 pixels this is 1.732 * 0.5 * 1080, about 935
  // pixels for a metre at 1 m, and so about 93 at 10 m.
  const float pixelsPerMetreAt1m =
      std::abs(pass.projection[1][1]) * 0.5f * static_cast<float>(std::max(cam->pixelRect().w, 1));
  for (HandleId id : visible) {
    Renderable* r = resolve<Renderable>(id);
    // Checked again since culling: a hook may have destroyed or disabled the object.
    if (r == nullptr || !r->isActiveAndEnabled()) continue;
    r->drawnInFrame_ = drawStamp_;
    if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
      addParticles(pass, *ps, pass.view, pass.cameraPosition);
      continue;
    }
    auto* mr = dynamic_cast<MeshRenderer*>(r);
    if (mr == nullptr || !mr->mesh) continue;
    const Mesh& mesh = *mr->mesh;
    if (!mesh.drawable()) {
      // A mesh that can't be drawn and states no problem is passed over in silence.
      if (!mesh.problem().empty()) {
        reportFault(world, mr, "render", str("mesh not drawn: ", mesh.problem()));
      }
      continue;
    }
    const glm::mat4& model = mr->transform()->localToWorldMatrix();
    const Bounds bounds = mr->bounds();
    float distance = glm::length(bounds.center - pass.cameraPosition);
    // A round shape far enough away is drawn from its coarser level, whose
    // facets stay within half a pixel of the full mesh's outline. The
    // bounds' nearest point gives the largest pixel size the object can have.
    const Mesh* drawn = &mesh;
    if (!mesh.lods().empty()) {
      // Subtracts the radius of the sphere around the bounds: 12 m to the centre with a radius of
      // 2 counts as 10. The near plane, or 1 mm, is the lower limit, which avoids dividing by zero
      // when the eye is inside.
      const float nearest = std::max(distance - glm::length(bounds.extents), std::max(cam->nearClipPlane, 1e-3f));
      const float pixelsPerMetre = perspective ? pixelsPerMetreAt1m / nearest : pixelsPerMetreAt1m;
      drawn = &mesh.detailFor(pixelsPerMetre * largestScale(model));
      // Materials are matched to sub-meshes by index, so a level with a different count can't
      // stand in for the full mesh.
      if (drawn->subMeshCount() != mesh.subMeshCount()) drawn = &mesh;
    }
    // One draw per material slot, and one with the default material when there are none. Slots
    // beyond the last sub-mesh draw that sub-mesh again: two sub-meshes with three materials draw
    // 0, 1 and 1. Sub-meshes beyond the last slot are not drawn.
    std::size_t passes = std::max<std::size_t>(mr->sharedMaterials.size(), 1);
    for (std::size_t i = 0; i < passes; ++i) {
      const Material* m = i < mr->sharedMaterials.size() && mr->sharedMaterials[i] ? mr->sharedMaterials[i].get()
                                                                                   : defaultMaterial_.get();
      DrawItem item;
      item.mesh = drawn;
      item.subMesh = std::min(static_cast<int>(i), mesh.subMeshCount() - 1);
      item.material = m;
      item.model = model;
      item.distance = distance;
      item.receiveShadows = mr->receiveShadows;
      (m->transparent() ? pass.transparent : pass.opaque).push_back(item);
      ++stats_.drawCalls;
      stats_.triangles += drawn->subMeshes()[static_cast<std::size_t>(item.subMesh)].indexCount / 3;
    }
  }
  // Static chunks. A hook may have removed a source: the batches are rebuilt
  // at the next frame, this one still draws them as they were.
  for (std::size_t i : visibleBatches_[static_cast<std::size_t>(level)]) {
    const std::vector<StaticBatcher::Batch>& batches = batcher_.batches();
    if (i >= batches.size()) continue;
    const StaticBatcher::Batch& b = batches[i];
    // The sources were skipped as single objects, so their stamps are set here; otherwise a mesh
    // merged into a chunk would never count as visible.
    for (HandleId id : b.sources) {
      if (Renderable* r = resolve<Renderable>(id)) r->drawnInFrame_ = drawStamp_;
    }
    DrawItem item;
    item.mesh = b.mesh.get();
    if (b.farMesh) {
      // The far mesh where its coarser round shapes stay within half a pixel.
      const glm::vec3 gap =
          glm::max(glm::abs(b.bounds.center - pass.cameraPosition) - b.bounds.extents, glm::vec3(0.0f));
      const float nearest = std::max(glm::length(gap), std::max(cam->nearClipPlane, 1e-3f));
      const float pixelsPerMetre = perspective ? pixelsPerMetreAt1m / nearest : pixelsPerMetreAt1m;
      // An error in metres times pixels per metre is an error in pixels: 0.01 m at 40 pixels per
      // metre is 0.4, within half a pixel.
      if (b.farError * pixelsPerMetre <= Mesh::kMaxOutlineErrorPixels) item.mesh = b.farMesh.get();
    }
    if (!b.levels.empty()) {
      // A terrain tile's coarsest surface, or a round chunk's farthest mesh,
      // whose gap stays within the chunk's pixel allowance at its nearest point.
      const glm::vec3 gap =
          glm::max(glm::abs(b.bounds.center - pass.cameraPosition) - b.bounds.extents, glm::vec3(0.0f));
      const float nearest = std::max(glm::length(gap), std::max(cam->nearClipPlane, 1e-3f));
      const float pixelsPerMetre = perspective ? pixelsPerMetreAt1m / nearest : pixelsPerMetreAt1m;
      for (const StaticBatcher::Lod& level : b.levels) {
        // As in the shadow pass, levels must be ordered by growing error, and one that passes
        // takes the place of farMesh.
        if (level.error * pixelsPerMetre > b.levelPixels) break;
        item.mesh = level.mesh.get();
      }
    }
    item.material = b.material.get();
    item.distance = glm::length(b.bounds.center - pass.cameraPosition);
    item.receiveShadows = b.receiveShadows;
    pass.opaque.push_back(item);
    stats_.triangles += static_cast<long long>(item.mesh->triangleCount());
    ++stats_.drawCalls;
    ++stats_.staticBatches;
  }
  // Nearest first lets the depth test reject hidden pixels early, while transparent surfaces must
  // blend from the farthest on. Items of one object have equal distances, so the stable sorts keep
  // its material slots in order.
  std::stable_sort(pass.opaque.begin(), pass.opaque.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
  std::stable_sort(pass.transparent.begin(), pass.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

  pass.target = cam->targetTexture.get();
  pass.viewport = cam->pixelRect();
  pass.clear = cam->clearFlags;
  pass.background = cam->backgroundColor;
  pass.invertCulling = invertCulling_;
  fillSky(pass.sky, *cam);
  fillLighting(pass.lighting);
  // Holds the target while the backend draws into it.
  std::shared_ptr<RenderTexture> target = cam->targetTexture;
  backend_->drawPass(pass);
  ++stats_.cameraPasses;

  // Gives the camera outside this render back to its hooks when this was a nested one.
  current_ = previous;
  --nesting_;
}

}  // namespace fw
