#pragma once
// Draws the Renderer's passes with OpenGL 3.3 core in the current context
// (the window's, made by the platform). Meshes and textures are uploaded on
// first use and again after they change; names of meshes and textures that
// went away are deleted at the start of the next frame. When the context is
// already gone (shutdown), nothing is deleted: the names died with it.
//
// Meshes are drawn by one of the lit program's variants (lit or not,
// shadowed or not, mirror or not, vertex colours or not, the fog mode;
// GlShaderSources.cpp), each compiled the first time a draw needs it. Per-pass uniforms go to a variant once per
// pass, when it is first used in that pass.
//
// With QualitySettings::instancing, the opaque items of a pass and the
// shadow casters are grouped (InstanceGrouper): a group of copies of one
// mesh and look is one instanced draw, each copy's matrices, colour and
// gloss in a per-instance buffer uploaded once per pass.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/GlProgram.h"
#include "engine/render/InstanceGrouper.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"

namespace fw {

class Mesh;
class Texture;
class Texture2D;

class GlBackend : public RenderBackend {
 public:
  // Null, with the reason, when there is no current GL 3.3 context or a
  // program does not build.
  static std::unique_ptr<GlBackend> create(std::string& why);
  ~GlBackend() override;

  const char* name() const override { return "gl"; }
  bool drawsPixels() const override { return true; }
  // Mesa's llvmpipe, softpipe or swrast: every pixel is drawn on the CPU.
  bool softwareRasterizer() const override { return software_; }
  int maxTextureSize() const override { return maxTextureSize_; }
  void beginFrame(glm::ivec2 drawableSize) override;
  void renderShadowMap(const ShadowSetup& shadow) override;
  void drawPass(const PassSetup& pass) override;
  void endFrame() override;
  int drawsIssued() const override { return drawsIssued_; }
  std::vector<std::uint8_t> readPixels(RenderTexture& texture) override;

 private:
  GlBackend() = default;
  bool init(std::string& why);
  void deleteGarbage();
  GLuint meshArray(const Mesh& mesh);
  GLuint textureName(const Texture* texture, const RenderTexture* drawingInto);
  void uploadTexture(const Texture2D& texture);
  bool ensureTarget(RenderTexture& target);
  void bindTarget(RenderTexture* target, const glm::ivec4& viewport);
  void drawSky(const PassSetup& pass);
  // The lit variant for `bits` (kLit | kShadows | ... | fog mode << kFogShift), compiled on
  // first use, in use and with this pass's uniforms set; null when it does
  // not build (logged once; the draw is skipped).
  GlProgram* litVariant(unsigned bits, const PassSetup& pass);
  void setPassUniforms(GlProgram& program, const PassSetup& pass);
  void useProgram(const GlProgram& program);
  void drawMesh(const DrawItem& item, const PassSetup& pass);
  // The material's texture placement and emission, the normal bias, the
  // culling for the model's handedness and the mesh's vertex array.
  void setSurface(GlProgram& p, const DrawItem& item, const PassSetup& pass, bool lit, bool shadows, GLuint vao);
  // One instanced draw of a group's items (InstanceGrouper), their per-instance
  // data at `offset` bytes of the instance buffer.
  void drawInstanced(const std::vector<DrawItem>& items, const InstanceGrouper::Group& group, std::size_t offset,
                     const PassSetup& pass);
  // The opaque items of a pass, grouped and drawn.
  void drawOpaqueInstanced(const PassSetup& pass);
  // Fills instanceData_ for every group of two or more; the byte offset of
  // each group in groupOffsets_. `lit`: matrices, colour and gloss; else the model only.
  void packInstances(const std::vector<DrawItem>& items, bool lit);
  void uploadInstances();
  void issueElements(const Mesh& mesh, int subMesh, int instances);
  void drawParticles(const DrawItem& item, const PassSetup& pass);
  void applyCulling(CullMode mode, bool flip);
  // The multisampled stand-in for the window's framebuffer; false when
  // multisampling is off (cameras then draw into the window directly).
  bool ensureScreenBuffer();
  void releaseScreenBuffer();

  static constexpr unsigned kLit = 1;
  static constexpr unsigned kShadows = 2;
  static constexpr unsigned kReflection = 4;
  static constexpr unsigned kVertexColor = 8;
  static constexpr unsigned kFogShift = 4;  // two bits: 0 none, 1 linear, 2 exponential, 3 squared
  static constexpr unsigned kInstanced = 64;
  static constexpr std::size_t kLitVariants = 128;
  struct LitVariant {
    std::unique_ptr<GlProgram> program;
    bool failed = false;
    std::uint64_t passSerial = 0;  // the pass whose uniforms it holds
  };

  std::uint64_t context_ = 0;
  glm::ivec2 drawable_{1};
  bool software_ = false;
  int maxTextureSize_ = 8192;  // pixels, from GL at start
  std::array<LitVariant, kLitVariants> lit_;
  int shadowTaps_ = 9;            // the lit variants' shadow lookups (QualitySettings when first built)
  std::uint64_t passSerial_ = 0;  // counts drawPass calls
  GLuint currentProgram_ = 0;     // what glUseProgram last got from us
  GlProgram depth_;
  GlProgram depthInstanced_;
  InstanceGrouper grouper_;
  std::vector<float> instanceData_;        // the pass's per-instance data
  std::vector<std::size_t> groupOffsets_;  // bytes into it, per group of grouper_
  GLuint instanceBuffer_ = 0;
  int drawsIssued_ = 0;
  GlProgram sky_;
  GlProgram particles_;
  GLuint emptyArray_ = 0;  // the sky's triangle has no vertex data
  GLuint particleArray_ = 0;
  GLuint particleBuffer_ = 0;
  GLuint particleIndices_ = 0;
  std::size_t particleCapacity_ = 0;  // quads the index buffer covers
  GLuint shadowFbo_ = 0;
  GLuint shadowTexture_ = 0;
  int shadowResolution_ = 0;
  bool shadowDrawn_ = false;
  std::shared_ptr<Texture2D> white_;
  float maxAnisotropy_ = 1.0f;
  bool errorReported_ = false;
  GLuint screenFbo_ = 0;
  GLuint screenColor_ = 0;
  GLuint screenDepth_ = 0;
  glm::ivec2 screenSize_{0};
  int screenSamples_ = 0;
  int maxSamples_ = 0;
  bool screenDrawn_ = false;  // a camera drew into the screen buffer this frame
};

}  // namespace fw
