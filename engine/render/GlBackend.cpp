/*
 * Draws the renderer's frames with OpenGL 3.3: a shadow map, then one pass per camera, into
 * textures or the window. After create(), each frame runs beginFrame, renderShadowMap if shadows
 * are wanted, drawPass per camera, and endFrame. Meshes, textures and render targets are uploaded
 * on first use and again when their version changes; each keeps its GL names in a handle marked
 * with the context they belong to. Lit meshes use program variants compiled on demand from a set
 * of feature bits. The bound program and the pass number are cached, so code that changes GL state
 * directly must keep those caches in step.
 */
#include "engine/render/GlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace fw {

namespace {

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
// Texture units are fixed: samplers get these numbers once when a program is built, and draws only
// change what is bound to each unit.
constexpr GLuint kUnitMain = 0;
constexpr GLuint kUnitShadow = 1;
constexpr GLuint kUnitReflection = 2;
constexpr int kSoftwareFlushDraws = 64;
// Per-instance data of the lit program: model matrix 16, normal matrix 9,
// colour 4, gloss 1 (floats); of the depth program: the model matrix.
constexpr std::size_t kLitInstanceFloats = 30;
// Must equal what packInstances writes per item when its lit argument is false.
constexpr std::size_t kDepthInstanceFloats = 16;
// Locations 0 to 3 carry the mesh's own vertex data, so instance data starts at 4. The last one
// used is 12, within the 16 that OpenGL 3.3 guarantees.
constexpr GLuint kModelAttribute = 4;         // 4 columns: 4-7
constexpr GLuint kNormalMatrixAttribute = 8;  // 3 columns: 8-10
constexpr GLuint kTintAttribute = 11;
constexpr GLuint kGlossAttribute = 12;

// GL calls are invalid without a current context, so startup and the destructor both ask first.
bool contextAlive() { return SDL_GL_GetCurrentContext() != nullptr; }

// The code becomes FW_FOG_MODE in the lit program and occupies two bits of the variant number, so
// it must stay within 0 to 3.
int fogModeCode(const LightingSetup& l) {
  if (!l.fog) return 0;
  switch (l.fogMode) {
    case FogMode::Linear: return 1;
    case FogMode::Exponential: return 2;
    case FogMode::ExponentialSquared: return 3;
  }
  return 0;
}

// Packed sampling state applied to a texture, kept in its handle.
std::uint32_t samplingKey(const Texture& t) {
  // Filter and wrap mode occupy separate digits as long as wrap values stay below 4: filter value
  // 2 with wrap value 1 gives 1 + 8 + 1 = 10. The leading 1 keeps the key from being 0.
  return 1u + static_cast<std::uint32_t>(t.filterMode) * 4u + static_cast<std::uint32_t>(t.wrapMode);
}

}  // namespace

std::unique_ptr<GlBackend> GlBackend::create(std::string& why) {
  if (!contextAlive()) {
    why = "no current OpenGL context";
    return nullptr;
  }
  // epoxy reports major * 10 + minor, so 3.3 reads as 33.
  if (epoxy_gl_version() < 33) {
    why = str("OpenGL 3.3 needed, the context has ", epoxy_gl_version() / 10, ".", epoxy_gl_version() % 10);
    return nullptr;
  }
  std::unique_ptr<GlBackend> b(new GlBackend());
  // A failed init destroys the half-built backend on return, so the destructor has to cope with
  // members that were not created yet.
  if (!b->init(why)) return nullptr;
  return b;
}

bool GlBackend::init(std::string& why) {
  // Handles on meshes and textures are compared with this id; a different one means their names
  // belong to another context and must not be used or deleted here.
  context_ = GpuGarbage::newContextId();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string rendererName = renderer != nullptr ? renderer : "";
  // These names in the renderer string identify CPU rasterisers. The flag only adds a glFlush at
  // intervals while opaque meshes are drawn.
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "SWR"}) {
    if (rendererName.find(cpu) != std::string::npos) software_ = true;
  }
  // A render texture is both a texture and a renderbuffer's size.
  GLint textureMax = 0, renderbufferMax = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureMax);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferMax);
  // The smaller limit wins: 16384 for textures and 8192 for renderbuffers gives 8192. If either
  // query yields nothing, the member keeps its initial value.
  if (textureMax > 0 && renderbufferMax > 0) maxTextureSize_ = std::min(textureMax, renderbufferMax);
  // The unlit variant now, so a fault in the shared source stops the start;
  // the others follow on first use.
  if (litVariant(0, PassSetup{}) == nullptr) {
    why = "the lit program does not build";
    return false;
  }
  // The same source is built twice; FW_INSTANCED selects whether the model matrix comes from a
  // uniform or from per-instance attributes.
  if (!depth_.build("depth", glsl::kDepthVertex, glsl::kDepthFragment, why, "#define FW_INSTANCED 0\n")) return false;
  if (!depthInstanced_.build("depth", glsl::kDepthVertex, glsl::kDepthFragment, why, "#define FW_INSTANCED 1\n")) {
    return false;
  }
  if (!sky_.build("sky", glsl::kSkyVertex, glsl::kSkyFragment, why)) return false;
  if (!particles_.build("particles", glsl::kParticleVertex, glsl::kParticleFragment, why)) return false;

  // A sampler's unit is stored in the program, so it is set once here. The binding and
  // currentProgram_ are then cleared together, since this use() bypassed the cache.
  particles_.use();
  particles_.set("uMainTex", static_cast<int>(kUnitMain));
  glUseProgram(0);
  currentProgram_ = 0;

  // The core profile refuses to draw without a vertex array bound, even when no attributes are
  // read; drawSky uses this one.
  glGenVertexArrays(1, &emptyArray_);
  glGenVertexArrays(1, &particleArray_);
  glGenBuffers(1, &particleBuffer_);
  glGenBuffers(1, &particleIndices_);
  glGenBuffers(1, &instanceBuffer_);
  glBindVertexArray(particleArray_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  // The index buffer binding is recorded in the vertex array, so it has to happen while
  // particleArray_ is bound. The array buffer is captured by each glVertexAttribPointer call
  // instead.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndices_);
  const GLsizei stride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glBindVertexArray(0);

  // Caps the antiAliasing setting in ensureScreenBuffer.
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  // Used wherever a material has no usable texture, so shaders can sample without a special case.
  white_ = ProceduralTextures::solid(Color::white());
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
    // Without the extension the member keeps its initial value and uploadTexture tests it before
    // setting anisotropy.
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
  }
  // An error recorded by an earlier GL call counts too and stops the start, rather than appearing
  // later in some unrelated frame.
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    why = str("OpenGL error 0x", std::hex, err, " while starting the renderer");
    return false;
  }
  return true;
}

GlBackend::~GlBackend() {
  if (!contextAlive()) {
    // The window and its context went first; their objects went with them.
    for (LitVariant& v : lit_) {
      if (v.program) v.program->abandon();
    }
    depth_.abandon();
    depthInstanced_.abandon();
    sky_.abandon();
    particles_.abandon();
    return;
  }
  // Names already queued for deletion go first, while the context is still current.
  deleteGarbage();
  glDeleteVertexArrays(1, &emptyArray_);
  glDeleteVertexArrays(1, &particleArray_);
  glDeleteBuffers(1, &particleBuffer_);
  glDeleteBuffers(1, &particleIndices_);
  glDeleteBuffers(1, &instanceBuffer_);
  releaseScreenBuffer();
  if (shadowFbo_ != 0) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_ != 0) glDeleteTextures(1, &shadowTexture_);
  // The white texture has a name here only if it was uploaded in this context. Its handle is reset
  // afterwards so that it no longer holds a deleted name.
  if (white_ && white_->gpu().context == context_) {
    glDeleteTextures(1, &white_->gpu().names[0]);
    white_->gpu() = GpuHandle{};
  }
}

// ---------------------------------------------------------------- resources

void GlBackend::deleteGarbage() {
  // Released GL names wait in a queue until this runs with the context current. The meaning of
  // names[] depends on the kind, so these cases must match how meshArray, uploadTexture and
  // ensureTarget fill them.
  for (const GpuGarbage::Entry& e : GpuGarbage::take()) {
    if (e.handle.context != context_) continue;  // another (closed) context's names
    const GLuint* n = e.handle.names;
    switch (e.kind) {
      case GpuGarbage::Kind::Mesh:
        // For a mesh: names[0] is the vertex array, names[1] the vertex buffer and names[2] the
        // index buffer.
        glDeleteVertexArrays(1, &n[0]);
        glDeleteBuffers(2, &n[1]);
        break;
      case GpuGarbage::Kind::Texture: glDeleteTextures(1, &n[0]); break;
      case GpuGarbage::Kind::RenderTarget:
        // For a render target: framebuffer, colour texture, and a depth renderbuffer that exists
        // only when depth was requested.
        glDeleteFramebuffers(1, &n[0]);
        glDeleteTextures(1, &n[1]);
        if (n[2] != 0) glDeleteRenderbuffers(1, &n[2]);
        break;
    }
  }
}

// Returns the mesh's vertex array, uploading first when the mesh is new to this context or its
// version has changed. An upload binds vertex arrays and buffers, so callers fetch the array
// before setting up their own bindings.
GLuint GlBackend::meshArray(const Mesh& mesh) {
  GpuHandle& h = mesh.gpu();
  if (h.context == context_ && h.version == mesh.version()) return h.names[0];
  // Names from another context are dropped without deleting them. When only the version differs,
  // the existing names are kept and their buffers refilled.
  if (h.context != context_) {
    h = GpuHandle{};
    glGenVertexArrays(1, &h.names[0]);
    glGenBuffers(2, &h.names[1]);
    h.context = context_;
  }
  const std::size_t count = mesh.vertexCount();
  std::vector<float> data(count * kFloatsPerVertex);
  const auto& pos = mesh.vertices();
  const auto& nrm = mesh.normals();
  const auto& uv = mesh.uv();
  const auto& col = mesh.colors();
  for (std::size_t i = 0; i < count; ++i) {
    // One interleaved record per vertex: vertex 2 starts at float 24. The attribute offsets
    // further down have to follow the same layout.
    float* v = &data[i * kFloatsPerVertex];
    v[0] = pos[i].x;
    v[1] = pos[i].y;
    v[2] = pos[i].z;
    // Normals, uvs and colours may be shorter than the positions. Missing entries read as up, (0,
    // 0) and white, so the record is complete for each vertex.
    glm::vec3 n = i < nrm.size() ? nrm[i] : glm::vec3(0.0f, 1.0f, 0.0f);
    v[3] = n.x;
    v[4] = n.y;
    v[5] = n.z;
    glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.0f);
    v[6] = t.x;
    v[7] = t.y;
    Color c = i < col.size() ? col[i] : Color::white();
    v[8] = c.r;
    v[9] = c.g;
    v[10] = c.b;
    v[11] = c.a;
  }
  // Bound before the index buffer, because the vertex array remembers that binding and the draw
  // calls rely on it.
  glBindVertexArray(h.names[0]);
  glBindBuffer(GL_ARRAY_BUFFER, h.names[1]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.names[2]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(std::uint32_t)),
               mesh.triangles().data(), GL_STATIC_DRAW);
  // 48 bytes per vertex, with position at byte 0, normal at 12, uv at 24 and colour at 32.
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  // Recorded after the upload, so the next call takes the early return until the mesh changes
  // again.
  h.version = mesh.version();
  return h.names[0];
}

// Sends pixels and sampling state together and leaves the texture bound on the active unit.
// Callers therefore select the unit before asking for a name.
void GlBackend::uploadTexture(const Texture2D& t) {
  GpuHandle& h = t.gpu();
  if (h.context != context_) {
    h = GpuHandle{};
    glGenTextures(1, &h.names[0]);
    h.context = context_;
  }
  glBindTexture(GL_TEXTURE_2D, h.names[0]);
  // Rows are read without padding, whatever alignment was set before.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rawData().data());
  // Only trilinear filtering reads mipmaps, so other modes skip building them.
  bool mips = t.filterMode == FilterMode::Trilinear;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = t.filterMode == FilterMode::Point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  GLint wrap = t.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (mips && maxAnisotropy_ > 1.0f) {
    // The quality setting is held between 1 and what the driver allows: a setting of 16 on a
    // driver with a maximum of 8 gives 8.
    float a = std::clamp(static_cast<float>(QualitySettings::anisotropicFiltering), 1.0f, maxAnisotropy_);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
  }
  h.version = t.version();
  // For a Texture2D this slot holds the sampling key, not a GL name. textureName compares it to
  // notice a changed filter or wrap mode, and deleteGarbage leaves it alone for textures.
  h.names[1] = samplingKey(t);
}

bool GlBackend::ensureTarget(RenderTexture& rt) {
  GpuHandle& h = rt.gpu();
  // Storage that matches both the context and the version is reused as it is.
  if (h.context == context_ && h.version == rt.version()) return true;
  if (h.context == context_) {
    // Resized: the old storage goes.
    GpuGarbage::release(GpuGarbage::Kind::RenderTarget, h);
    // Deleting now instead of at the next beginFrame avoids holding the old and new storage at
    // once.
    deleteGarbage();
  }
  h = GpuHandle{};
  glGenFramebuffers(1, &h.names[0]);
  glGenTextures(1, &h.names[1]);
  glBindTexture(GL_TEXTURE_2D, h.names[1]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLint filter = rt.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  GLint wrap = rt.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindFramebuffer(GL_FRAMEBUFFER, h.names[0]);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, h.names[1], 0);
  // A depth of 0 creates no depth attachment and leaves names[2] unused. Up to 16 bits gets the
  // 16-bit format, anything more the 24-bit one.
  if (rt.depth() > 0) {
    glGenRenderbuffers(1, &h.names[2]);
    glBindRenderbuffer(GL_RENDERBUFFER, h.names[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, rt.depth() <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, rt.width(),
                          rt.height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, h.names[2]);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  h.context = context_;
  h.version = rt.version();
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::error("RENDER", str("render texture ", rt.width(), "x", rt.height(), " cannot be drawn into (status 0x",
                             std::hex, status, ")"));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  // New storage starts transparent black.
  glDisable(GL_SCISSOR_TEST);
  // The scissor test, disabled just before, would limit the clear to part of the texture, and
  // glClear writes depth only while the depth mask is on.
  glViewport(0, 0, rt.width(), rt.height());
  glClearColor(0, 0, 0, 0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

// Returns a name that is ready to sample, uploading or creating storage on the way. A null texture
// yields the white one, so the result can be bound directly.
GLuint GlBackend::textureName(const Texture* t, const RenderTexture* drawingInto) {
  if (t == nullptr) {
    if (white_->gpu().context != context_ || white_->gpu().version != white_->version()) uploadTexture(*white_);
    return white_->gpu().names[0];
  }
  if (t->isRenderTexture()) {
    auto* rt = const_cast<RenderTexture*>(static_cast<const RenderTexture*>(t));
    // Sampling the texture being drawn into is a feedback loop: plain white instead.
    if (rt == drawingInto || !ensureTarget(*rt)) return textureName(nullptr, nullptr);
    return rt->gpu().names[1];
  }
  const auto* t2 = static_cast<const Texture2D*>(t);
  GpuHandle& h = t2->gpu();
  // A changed filter or wrap mode also triggers a full upload, because the sampling parameters are
  // set only there.
  if (h.context != context_ || h.version != t2->version() || h.names[1] != samplingKey(*t2)) uploadTexture(*t2);
  return h.names[0];
}

// ---------------------------------------------------------------- frame

void GlBackend::releaseScreenBuffer() {
  if (screenFbo_ != 0) glDeleteFramebuffers(1, &screenFbo_);
  if (screenColor_ != 0) glDeleteRenderbuffers(1, &screenColor_);
  if (screenDepth_ != 0) glDeleteRenderbuffers(1, &screenDepth_);
  // Zero names mean there is no screen buffer, which ensureScreenBuffer and endFrame test for.
  screenFbo_ = screenColor_ = screenDepth_ = 0;
  screenSamples_ = 0;
  screenSize_ = glm::ivec2(0);
}

// Returns true when cameras on the screen should draw into the multisampled buffer, and false when
// they should draw straight into the window.
bool GlBackend::ensureScreenBuffer() {
  int samples = std::min(QualitySettings::antiAliasing, maxSamples_);
  // Fewer than two samples is no multisampling, so a buffer left from an earlier setting is freed.
  if (samples < 2) {
    if (screenFbo_ != 0) releaseScreenBuffer();
    return false;
  }
  // Kept until the window's drawable size or the sample count changes.
  if (screenFbo_ != 0 && screenSize_ == drawable_ && screenSamples_ == samples) return true;
  releaseScreenBuffer();
  glGenFramebuffers(1, &screenFbo_);
  glGenRenderbuffers(1, &screenColor_);
  glGenRenderbuffers(1, &screenDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, screenColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, drawable_.x, drawable_.y);
  glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
  // Colour and depth need the same sample count, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, drawable_.x, drawable_.y);
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::warn("RENDER", str(samples, "x multisampling is not available here; drawing without it"));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    releaseScreenBuffer();
    // With the limit at 0, a setting of 4 becomes min(4, 0) = 0 on later calls, so neither the
    // attempt nor the warning is repeated each frame.
    maxSamples_ = 0;
    return false;
  }
  screenSize_ = drawable_;
  screenSamples_ = samples;
  return true;
}

void GlBackend::beginFrame(glm::ivec2 drawableSize) {
  // A minimised window can report a zero size; at least one pixel is kept for the buffers.
  drawable_ = glm::max(drawableSize, glm::ivec2(1));
  deleteGarbage();
  // Until renderShadowMap finishes in this frame, meshes pick variants without shadows.
  shadowDrawn_ = false;
  screenDrawn_ = false;
  // Code outside this class may have bound a program since the last frame, so the cache and GL
  // both restart from none.
  currentProgram_ = 0;
  drawsIssued_ = 0;
  glUseProgram(0);
}

void GlBackend::endFrame() {
  // Needed only when a camera drew to the multisampled buffer this frame; otherwise its contents
  // would replace the window's picture with an old one.
  if (screenDrawn_ && screenFbo_ != 0) {
    // Resolve the multisampled picture into the window.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination rectangles are identical because a multisample resolve cannot scale.
    glBlitFramebuffer(0, 0, screenSize_.x, screenSize_.y, 0, 0, screenSize_.x, screenSize_.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  // From here GL goes back to plain settings, so that code drawing into the window after the frame
  // does not inherit culling, blending or write masks. The front face in particular returns to
  // GL's default, which differs from the engine's winding.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable_.x, drawable_.y);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glFrontFace(GL_CCW);
  glUseProgram(0);
  currentProgram_ = 0;
  glBindVertexArray(0);
  // The main unit comes last so that it is the active one afterwards.
  for (GLuint unit : {kUnitReflection, kUnitShadow, kUnitMain}) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  GLenum err = glGetError();
  // A fault that recurs each frame would flood the log, so one report is enough.
  if (err != GL_NO_ERROR && !errorReported_) {
    Log::error("RENDER", str("OpenGL error 0x", std::hex, err, " in a frame (reported once)"));
    errorReported_ = true;
  }
}

// Draws the casters' depth as seen from the light into a square texture that drawPass later binds.
// The texture is created on first use and its storage replaced when the resolution changes.
void GlBackend::renderShadowMap(const ShadowSetup& shadow) {
  if (shadowTexture_ == 0 || shadowResolution_ != shadow.resolution) {
    if (shadowTexture_ == 0) {
      glGenTextures(1, &shadowTexture_);
      glGenFramebuffers(1, &shadowFbo_);
    }
    shadowResolution_ = shadow.resolution;
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowResolution_, shadowResolution_, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of comparing against the stored depth instead of the depth itself,
    // and linear filtering can blend neighbouring results into softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so the colour buffers are switched off; otherwise the
    // framebuffer would count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::error("RENDER", "the shadow map cannot be drawn into; shadows are off");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowResolution_, shadowResolution_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces cast (planes and open meshes too); the offset keeps lit
  // surfaces from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The first value scales with the slope of the surface towards the light, the second adds a
  // constant offset.
  glPolygonOffset(1.5f, 2.0f);
  const bool instancing = QualitySettings::instancing;
  // All matrices are packed and uploaded before the loop, which then only points at each group's
  // part of the buffer.
  if (instancing) {
    grouper_.groupCasters(shadow.casters);
    packInstances(shadow.casters, false);
    uploadInstances();
    useProgram(depthInstanced_);
    // Uniforms belong to one program, so the light matrix is set in both: the loop switches
    // between them by group size.
    depthInstanced_.set("uLightVP", shadow.lightViewProjection);
  }
  useProgram(depth_);
  depth_.set("uLightVP", shadow.lightViewProjection);
  // Without instancing each caster counts as a group of its own and is looked up by its index
  // directly.
  const std::size_t groups = instancing ? grouper_.groups().size() : shadow.casters.size();
  for (std::size_t g = 0; g < groups; ++g) {
    const InstanceGrouper::Group* group = instancing ? &grouper_.groups()[g] : nullptr;
    // The first member supplies the mesh and submesh for the whole group.
    const DrawItem& item =
        shadow.casters[group != nullptr ? grouper_.members()[group->first] : static_cast<std::uint32_t>(g)];
    const Mesh& mesh = *item.mesh;
    glBindVertexArray(meshArray(mesh));
    if (group != nullptr && group->count > 1) {
      useProgram(depthInstanced_);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
      // 64 bytes per instance, one matrix. The four columns sit at bytes 0, 16, 32 and 48 from the
      // group's offset. These attributes are stored in the mesh's own vertex array, where
      // drawInstanced uses the same locations with another stride, so they are set again for each
      // group.
      const GLsizei stride = kDepthInstanceFloats * sizeof(float);
      for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kModelAttribute + c);
        glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(groupOffsets_[g] + c * 4 * sizeof(float)));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(kModelAttribute + c, 1);
      }
      issueElements(mesh, item.subMesh, static_cast<int>(group->count));
    } else {
      useProgram(depth_);
      depth_.set("uModel", item.model);
      issueElements(mesh, item.subMesh, 1);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // From here on drawMesh and drawInstanced may choose shadowed variants for the rest of the
  // frame.
  shadowDrawn_ = true;
}

void GlBackend::bindTarget(RenderTexture* target, const glm::ivec4& vp) {
  if (target != nullptr) {
    // ensureTarget can change the framebuffer binding while creating storage, so it has to run
    // before the target is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, ensureTarget(*target) ? target->gpu().names[0] : 0);
  } else if (ensureScreenBuffer()) {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    if (!screenDrawn_) {
      // The first camera on the screen this frame starts from the window's
      // empty-frame colour, as it would drawing into the window itself.
      glDisable(GL_SCISSOR_TEST);
      glClearColor(SdlPlatform::kSkyColor.r, SdlPlatform::kSkyColor.g, SdlPlatform::kSkyColor.b, 1.0f);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      screenDrawn_ = true;
    }
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(vp.x, vp.y, vp.z, vp.w);
  // The viewport does not limit glClear but the scissor does, so a camera with a partial rect
  // clears just its own area and leaves the others intact.
  glScissor(vp.x, vp.y, vp.z, vp.w);
  glEnable(GL_SCISSOR_TEST);
}

// flip reverses which winding counts as the front. It is for views or models that mirror the
// geometry, where front faces would otherwise be culled.
void GlBackend::applyCulling(CullMode mode, bool flip) {
  if (mode == CullMode::Off) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT);
  // Engine triangles face the side they are clockwise from, which is
  // clockwise on screen too.
  glFrontFace(flip ? GL_CCW : GL_CW);
}

void GlBackend::drawSky(const PassSetup& pass) {
  const SkySetup& s = pass.sky;
  // After the opaque meshes, on the far plane: only the pixels they left
  // empty are shaded.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The sky is tested against depth but does not write it, so transparent items drawn later are
  // not affected by it.
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  useProgram(sky_);
  sky_.set("uInvViewProj", glm::inverse(pass.projection * pass.view));
  // View space looks along -z, so the camera's forward direction is the negated third column of
  // the inverse view matrix.
  sky_.set("uForward", -glm::vec3(glm::inverse(pass.view)[2]));
  sky_.set("uZenith", s.zenith);
  sky_.set("uHorizon", s.horizon);
  sky_.set("uGround", s.ground);
  sky_.set("uExponent", std::max(s.exponent, 0.01f));
  sky_.set("uSun", s.sun ? 1 : 0);
  // A zero vector cannot be normalized without producing NaN, so straight up is used.
  glm::vec3 sunDir = glm::length(s.sunDirection) > 1e-6f ? glm::normalize(s.sunDirection) : glm::vec3(0, 1, 0);
  sky_.set("uSunDir", sunDir);
  sky_.set("uSunColor", s.sunColor);
  // The disc is given by its full width, so half of it is the limit angle: 2 degrees gives
  // cos(1°), about 0.99985.
  sky_.set("uSunCos", std::cos(glm::radians(std::clamp(s.sunSizeDegrees, 0.0f, 45.0f) * 0.5f)));
  sky_.set("uFogOn", pass.lighting.fog ? 1 : 0);
  sky_.set("uFogColor", pass.lighting.fogColor);
  glBindVertexArray(emptyArray_);
  // A single triangle without vertex attributes; emptyArray_ is bound only to satisfy GL.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawsIssued_;
  glDepthMask(GL_TRUE);
}

// Skips binding the program that is already in use. Direct glUseProgram calls must update
// currentProgram_ as well, or this check would skip a bind that is needed.
void GlBackend::useProgram(const GlProgram& program) {
  if (currentProgram_ == program.id()) return;
  program.use();
  currentProgram_ = program.id();
}

// Returns the program for a set of feature bits, bound and with this pass's uniforms loaded,
// compiling it on first use. Null means the variant does not build, and callers then skip the
// draw.
GlProgram* GlBackend::litVariant(unsigned bits, const PassSetup& pass) {
  // A changed shadow filter setting recompiles the shadowed variants.
  const int taps = QualitySettings::shadowFilterTaps == 4 ? 4 : 9;
  // The tap count is either 4 or 9, with other settings read as 9. It is compiled in, so a change
  // discards the shadowed variants and the lookup below rebuilds them.
  if (taps != shadowTaps_) {
    for (unsigned b = 0; b < lit_.size(); ++b) {
      if ((b & kShadows) == 0 || !lit_[b].program) continue;
      // Unbound before it is deleted: GL may hand the freed id to a new program, and useProgram
      // would then take that one for already bound.
      if (currentProgram_ == lit_[b].program->id()) {
        glUseProgram(0);
        currentProgram_ = 0;
      }
      lit_[b] = LitVariant{};
    }
    shadowTaps_ = taps;
  }
  LitVariant& v = lit_[bits % kLitVariants];
  if (!v.program) {
    // A failure is remembered, so a broken variant is compiled and logged once rather than for
    // each mesh.
    if (v.failed) return nullptr;
    const bool lit = (bits & kLit) != 0;
    // Shadows without lighting make no sense to the shader, so the define is dropped for unlit
    // variants.
    const bool shadows = lit && (bits & kShadows) != 0;
    const std::string defines =
        str("#define FW_LIT ", lit ? 1 : 0, "\n#define FW_SHADOWS ", shadows ? 1 : 0, "\n#define FW_SHADOW_TAPS ",
            shadowTaps_, "\n#define FW_REFLECTION ", (bits & kReflection) != 0 ? 1 : 0, "\n#define FW_VERTEX_COLOR ",
            (bits & kVertexColor) != 0 ? 1 : 0, "\n#define FW_FOG_MODE ", (bits >> kFogShift) & 3u,
            "\n#define FW_INSTANCED ", (bits & kInstanced) != 0 ? 1 : 0, "\n");
    auto program = std::make_unique<GlProgram>();
    std::string why;
    if (!program->build("lit", glsl::kLitVertex, glsl::kLitFragment, why, defines)) {
      Log::error("RENDER",
                 str("lit program variant ", bits, " does not build; meshes that need it are not drawn: ", why));
      v.failed = true;
      return nullptr;
    }
    // Sampler units are constant for the program's lifetime, so they are set here and not per
    // draw.
    program->use();
    program->set("uMainTex", static_cast<int>(kUnitMain));
    program->set("uShadowMap", static_cast<int>(kUnitShadow));
    program->set("uReflTex", static_cast<int>(kUnitReflection));
    currentProgram_ = program->id();
    v.program = std::move(program);
    // Marks the pass uniforms as not sent yet; drawPass raises passSerial_ before it draws, so the
    // check below loads them.
    v.passSerial = 0;
  }
  useProgram(*v.program);
  // Each variant gets the camera, light and fog values once per pass, on its first use, however
  // many meshes share it.
  if (v.passSerial != passSerial_) {
    setPassUniforms(*v.program, pass);
    v.passSerial = passSerial_;
  }
  return v.program.get();
}

void GlBackend::setPassUniforms(GlProgram& p, const PassSetup& pass) {
  const LightingSetup& l = pass.lighting;
  p.set("uViewProj", pass.projection * pass.view);
  p.set("uCameraPos", pass.cameraPosition);
  // Without a light the direction is only a valid unit vector to avoid NaN; the black light colour
  // removes its effect.
  p.set("uToLight", l.hasLight && glm::length(l.toLight) > 1e-6f ? glm::normalize(l.toLight) : glm::vec3(0, 1, 0));
  p.set("uLightColor", l.hasLight ? l.lightColor : glm::vec3(0.0f));
  p.set("uAmbientSky", l.ambientSky);
  p.set("uAmbientEquator", l.ambientEquator);
  p.set("uAmbientGround", l.ambientGround);
  p.set("uFogColor", l.fogColor);
  p.set("uFogParams", glm::vec3(l.fogDensity, l.fogStart, l.fogEnd));
  p.set("uLightVP", l.lightViewProjection);
  p.set("uShadowStrength", l.shadowStrength);
  p.set("uShadowBias", l.shadowBias);
  // The size of one shadow map pixel in texture coordinates: a resolution of 2048 gives about
  // 0.00049. It is 0 until a map has been made.
  p.set("uShadowTexel", shadowResolution_ > 0 ? 1.0f / static_cast<float>(shadowResolution_) : 0.0f);
  // Centre in xyz and radius in w, kept above zero.
  p.set("uShadowFade", glm::vec4(l.shadowCenter, std::max(l.shadowRadius, 0.01f)));
}

// Sets what single and instanced draws have in common: texture placement, emission, shadow bias,
// culling and the vertex array. The program p must already be bound, as litVariant leaves it.
void GlBackend::setSurface(GlProgram& p, const DrawItem& item, const PassSetup& pass, bool lit, bool shadows,
                           GLuint vao) {
  const Material& m = *item.material;
  // Scale in xy, offset in zw.
  p.set("uMainTexST", glm::vec4(m.mainTextureScale, m.mainTextureOffset));
  Color e = lit ? m.getColor("_EmissionColor") : Color::black();
  p.set("uEmission", glm::vec3(e.r, e.g, e.b));
  if (shadows) p.set("uNormalBias", pass.lighting.shadowNormalBias);
  // A mirrored model (negative determinant) turns its triangles' winding.
  bool negative = glm::determinant(glm::mat3(item.model)) < 0.0f;
  // Unequal means exactly one of the two reverses the winding. A mirrored model in an inverted
  // pass is reversed twice and is back to normal.
  applyCulling(m.cull, pass.invertCulling != negative);
  glBindVertexArray(vao);
}

void GlBackend::drawMesh(const DrawItem& item, const PassSetup& pass) {
  const Mesh& mesh = *item.mesh;
  const Material& m = *item.material;
  const LightingSetup& l = pass.lighting;
  // Fetched before any other state is set, because an upload changes the vertex array and buffer
  // bindings.
  GLuint vao = meshArray(mesh);
  const ShaderKind kind = m.shader().kind();
  const bool lit = m.shader().lit();
  // A shadowed variant needs a lit shader, shadows enabled in the pass, a map drawn this frame,
  // and a mesh that receives them.
  const bool shadows = lit && l.shadows && shadowDrawn_ && item.receiveShadows;
  std::shared_ptr<Texture> reflection = kind == ShaderKind::Mirror ? m.getTexture("_ReflectionTex") : nullptr;
  // A mirror seen while its own reflection texture is being drawn takes the variant without
  // reflection, since a texture cannot be read and written at once.
  const bool reflects = reflection && reflection.get() != pass.target;
  // The fog code is shifted into its own two bits, so a lit mesh under exponential fog gets kLit |
  // (2 << kFogShift). Vertex colours add a bit only when the mesh has some.
  const unsigned bits = (lit ? kLit : 0u) | (shadows ? kShadows : 0u) | (reflects ? kReflection : 0u) |
                        (mesh.colors().empty() ? 0u : kVertexColor) |
                        (static_cast<unsigned>(fogModeCode(l)) << kFogShift);
  GlProgram* program = litVariant(bits, pass);
  if (program == nullptr) return;
  GlProgram& p = *program;
  // The textures first: a render texture seen for the first time is made
  // (and its framebuffer bound and unbound) on the way.
  glActiveTexture(GL_TEXTURE0 + kUnitMain);
  glBindTexture(GL_TEXTURE_2D, textureName(m.mainTexture.get(), pass.target));
  if (reflects) {
    glActiveTexture(GL_TEXTURE0 + kUnitReflection);
    glBindTexture(GL_TEXTURE_2D, textureName(reflection.get(), pass.target));
    // Back to the main unit, which texture uploads and later bindings expect to be active.
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    p.set("uReflectivity", std::clamp(m.getFloat("_Reflectivity"), 0.0f, 1.0f));
  }
  p.set("uModel", item.model);
  if (lit) {
    // The inverse transpose keeps normals perpendicular under uneven scale: a model stretched by 2
    // along x multiplies normal x by 0.5.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    p.set("uNormalMatrix", normalMatrix);
    p.set("uGloss", std::clamp(m.getFloat("_Glossiness"), 0.0f, 1.0f));
  }
  p.set("uColor", m.color.vec4());
  setSurface(p, item, pass, lit, shadows, vao);
  issueElements(mesh, item.subMesh, 1);
}

// Draws one submesh from the vertex array and program that are currently bound. An instanced call
// counts as a single draw in drawsIssued_, whatever its instance count.
void GlBackend::issueElements(const Mesh& mesh, int subMesh, int instances) {
  const Mesh::SubMesh& sub = mesh.subMeshes()[static_cast<std::size_t>(subMesh)];
  // With an index buffer bound, the pointer argument is a byte offset into it: a submesh starting
  // at index 300 begins at byte 1200.
  const auto* start = reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.indexStart) * sizeof(std::uint32_t));
  if (instances > 1) {
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT, start, instances);
  } else {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT, start);
  }
  ++drawsIssued_;
}

// Writes the instance data for the groups that grouper_ currently holds, so the items must be the
// list that was just grouped.
void GlBackend::packInstances(const std::vector<DrawItem>& items, bool lit) {
  instanceData_.clear();
  groupOffsets_.assign(grouper_.groups().size(), 0);
  for (std::size_t g = 0; g < grouper_.groups().size(); ++g) {
    const InstanceGrouper::Group& group = grouper_.groups()[g];
    // Single items are drawn with uniforms and need no instance data; their offset of 0 is not
    // read.
    if (group.count < 2) continue;
    // Offsets are in bytes. Lit groups of 3, 1 and 2 members start at 0, unused and 3 * 30 * 4 =
    // 360.
    groupOffsets_[g] = instanceData_.size() * sizeof(float);
    for (std::size_t k = 0; k < group.count; ++k) {
      const DrawItem& item = items[grouper_.members()[group.first + k]];
      const float* model = &item.model[0][0];
      // glm stores matrices column by column without gaps, so the 16 floats can be copied as they
      // lie. The order of the values written here has to match the float offsets in drawInstanced.
      instanceData_.insert(instanceData_.end(), model, model + 16);
      if (!lit) continue;
      // The same normal matrix, colour and gloss a draw of its own would take.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
      const float* n = &normalMatrix[0][0];
      instanceData_.insert(instanceData_.end(), n, n + 9);
      const glm::vec4 colour = item.material->color.vec4();
      instanceData_.insert(instanceData_.end(), {colour.r, colour.g, colour.b, colour.a});
      instanceData_.push_back(std::clamp(item.material->getFloat("_Glossiness"), 0.0f, 1.0f));
    }
  }
}

void GlBackend::uploadInstances() {
  // No group has two or more members, so there is nothing to send.
  if (instanceData_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto bytes = static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float));
  // Allocating fresh storage first lets the driver keep the old contents for draws still in
  // progress instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceData_.data());
}

// Draws one group of two or more items with a single call. Model matrix, normal matrix, colour and
// gloss come from the instance buffer at offset, in place of the uniforms drawMesh sets.
void GlBackend::drawInstanced(const std::vector<DrawItem>& items, const InstanceGrouper::Group& group,
                              std::size_t offset, const PassSetup& pass) {
  // The first member decides the mesh, material and shadow reception for the whole group, so
  // members must agree on what is not stored per instance.
  const DrawItem& item = items[grouper_.members()[group.first]];
  const Mesh& mesh = *item.mesh;
  const Material& m = *item.material;
  const LightingSetup& l = pass.lighting;
  GLuint vao = meshArray(mesh);
  const bool lit = m.shader().lit();
  const bool shadows = lit && l.shadows && shadowDrawn_ && item.receiveShadows;
  const unsigned bits = kInstanced | (lit ? kLit : 0u) | (shadows ? kShadows : 0u) |
                        (mesh.colors().empty() ? 0u : kVertexColor) |
                        (static_cast<unsigned>(fogModeCode(l)) << kFogShift);
  GlProgram* program = litVariant(bits, pass);
  if (program == nullptr) return;
  GlProgram& p = *program;
  glActiveTexture(GL_TEXTURE0 + kUnitMain);
  glBindTexture(GL_TEXTURE_2D, textureName(m.mainTexture.get(), pass.target));
  // The group shares its handedness (InstanceGrouper), so the first member's model decides the culling.
  setSurface(p, item, pass, lit, shadows, vao);
  // Bound after setSurface has bound the mesh's vertex array: the attribute calls below record the
  // current array buffer into that array.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const GLsizei stride = kLitInstanceFloats * sizeof(float);
  auto attribute = [&](GLuint location, GLint size, std::size_t floatOffset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + floatOffset * sizeof(float)));
    glVertexAttribDivisor(location, 1);
  };
  // A matrix attribute takes one location per column. Float offsets follow packInstances: model at
  // 0, normal matrix at 16, colour at 16 + 9 = 25, gloss at 25 + 4 = 29.
  for (GLuint c = 0; c < 4; ++c) attribute(kModelAttribute + c, 4, c * 4);
  for (GLuint c = 0; c < 3; ++c) attribute(kNormalMatrixAttribute + c, 3, 16 + c * 3);
  attribute(kTintAttribute, 4, 25);
  attribute(kGlossAttribute, 1, 29);
  issueElements(mesh, item.subMesh, static_cast<int>(group.count));
}

// Groups the opaque items, sends all instance data in one upload, then draws group by group. The
// grouper and the instance buffer are shared with renderShadowMap, so each use has to finish its
// draws before the next one regroups.
void GlBackend::drawOpaqueInstanced(const PassSetup& pass) {
  grouper_.groupLit(pass.opaque);
  packInstances(pass.opaque, true);
  uploadInstances();
  int drawn = 0;
  for (std::size_t g = 0; g < grouper_.groups().size(); ++g) {
    const InstanceGrouper::Group& group = grouper_.groups()[g];
    if (group.count > 1) {
      drawInstanced(pass.opaque, group, groupOffsets_[g], pass);
    } else {
      drawMesh(pass.opaque[grouper_.members()[group.first]], pass);
    }
    // Counts draw calls rather than meshes: a large group adds one.
    if (software_ && ++drawn % kSoftwareFlushDraws == 0) glFlush();
  }
}

void GlBackend::drawParticles(const DrawItem& item, const PassSetup& pass) {
  const Material& m = *item.material;
  const LightingSetup& l = pass.lighting;
  // This program sits outside litVariant, so its camera and fog uniforms are sent again for each
  // particle item.
  useProgram(particles_);
  particles_.set("uViewProj", pass.projection * pass.view);
  particles_.set("uCameraPos", pass.cameraPosition);
  particles_.set("uTint", m.color.vec4());
  particles_.set("uAdditive", m.blend == BlendMode::Additive ? 1 : 0);
  particles_.set("uFogMode", fogModeCode(l));
  particles_.set("uFogColor", l.fogColor);
  particles_.set("uFogParams", glm::vec3(l.fogDensity, l.fogStart, l.fogEnd));
  glActiveTexture(GL_TEXTURE0 + kUnitMain);
  glBindTexture(GL_TEXTURE_2D, textureName(m.mainTexture.get(), pass.target));
  // Particle quads are visible from both sides.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleArray_);
  // The shared index pattern starts at vertex 0, and particleFirst is added to each index. Three
  // particles starting at vertex 40 use 18 indices and read vertices 40 to 51.
  glDrawElementsBaseVertex(GL_TRIANGLES, item.particleCount * 6, GL_UNSIGNED_INT, nullptr, item.particleFirst);
  ++drawsIssued_;
}

// Draws one camera in a fixed order: clear, particle upload, opaque meshes, sky, then transparent
// items. Blending needs the finished picture behind it, which is why the transparent items come
// last.
void GlBackend::drawPass(const PassSetup& pass) {
  // Makes the pass uniforms in each lit variant count as outdated.
  ++passSerial_;
  bindTarget(pass.target, pass.viewport);
  // glClear obeys the write masks, so they are opened before clearing.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (pass.clear) {
    case CameraClearFlags::Skybox:
      // The sky follows the opaque meshes (it covers what they left).
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }

  // Particle corners of the whole pass in one upload.
  if (!pass.particleVertices.empty()) {
    // Each particle is four corners.
    const std::size_t quads = pass.particleVertices.size() / 4;
    glBindVertexArray(particleArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.particleVertices.size() * sizeof(ParticleVertex)),
                 pass.particleVertices.data(), GL_STREAM_DRAW);
    // The indices follow the same pattern for any particles, so the buffer is rebuilt only when it
    // is too small. It at least doubles: a capacity of 100 with 120 quads needed grows to 200.
    if (quads > particleCapacity_) {
      particleCapacity_ = std::max<std::size_t>(quads, particleCapacity_ * 2);
      std::vector<std::uint32_t> idx;
      idx.reserve(particleCapacity_ * 6);
      for (std::uint32_t q = 0; q < particleCapacity_; ++q) {
        // Two triangles per quad sharing a diagonal; quad 1 gets 4, 5, 6, 4, 6, 7.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
      }
      // particleArray_ is still bound here, so the binding stays within it and does not disturb a
      // mesh's index buffer.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndices_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
    }
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0 + kUnitShadow);
  // Stays on its own unit for the whole pass. Making the main unit active again afterwards keeps
  // texture uploads from replacing this binding.
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0 + kUnitMain);
  // A software rasteriser bins a whole frame before its threads start on
  // the pixels; handing them the binned part every kSoftwareFlushDraws
  // draws lets them work while the rest is still being set up.
  if (QualitySettings::instancing) {
    drawOpaqueInstanced(pass);
  } else {
    int drawn = 0;
    for (const DrawItem& item : pass.opaque) {
      drawMesh(item, pass);
      if (software_ && ++drawn % kSoftwareFlushDraws == 0) glFlush();
    }
  }
  if (pass.clear == CameraClearFlags::Skybox) drawSky(pass);

  glEnable(GL_BLEND);
  // Transparent items are hidden by opaque ones but do not hide each other, so they are blended in
  // the order the list gives.
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : pass.transparent) {
    if (item.material->blend == BlendMode::Additive) {
      // Additive colour is added to the picture, while the target's alpha is left unchanged.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      // Alpha has its own factors so that coverage accumulates: 0.5 drawn over 0.5 gives 0.5 + 0.5
      // * 0.5 = 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // An item without a mesh is a batch of particles from the buffer uploaded above.
    if (item.mesh == nullptr) {
      drawParticles(item, pass);
    } else {
      drawMesh(item, pass);
    }
  }
  // Depth writes, blending and the scissor go back to neutral so that later clears and passes are
  // not restricted.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

// Copies a render texture into memory as four bytes per pixel, with the bottom row first as GL
// delivers it. The result is empty when the target cannot be prepared; a 256x128 texture gives
// 131072 bytes.
std::vector<std::uint8_t> GlBackend::readPixels(RenderTexture& texture) {
  if (!ensureTarget(texture)) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) *
                                4);
  glBindFramebuffer(GL_FRAMEBUFFER, texture.gpu().names[0]);
  // Rows are written without padding, so they match the size of the vector exactly.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return out;
}

}  // namespace fw
