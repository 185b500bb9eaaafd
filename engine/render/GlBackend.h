#pragma once
// Draws the Renderer's passes with OpenGL 3.3 core in the current context
// (the window's, made by the platform). Meshes and textures are uploaded on
// first use and again after they change; names of meshes and textures that
// went away are deleted at the start of the next frame. When the context is
// already gone (shutdown), nothing is deleted: the names died with it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/GlProgram.h"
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
  void beginFrame(glm::ivec2 drawableSize) override;
  void renderShadowMap(const ShadowSetup& shadow) override;
  void drawPass(const PassSetup& pass) override;
  void endFrame() override;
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
  void setPassUniforms(const PassSetup& pass);
  void drawMesh(const DrawItem& item, const PassSetup& pass);
  void drawParticles(const DrawItem& item, const PassSetup& pass);
  void applyCulling(CullMode mode, bool flip);
  // The multisampled stand-in for the window's framebuffer; false when
  // multisampling is off (cameras then draw into the window directly).
  bool ensureScreenBuffer();
  void releaseScreenBuffer();

  std::uint64_t context_ = 0;
  glm::ivec2 drawable_{1};
  GlProgram lit_;
  GlProgram depth_;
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
