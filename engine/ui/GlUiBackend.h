#pragma once
// Draws UI batches with OpenGL 3.3 core (libepoxy) into the current context:
// one small shader (position, texture coordinates, colour; coverage or RGBA
// textures) built with the renderer's GlProgram, straight alpha blending,
// scissor rectangles for clipping, depth test and face culling off. The GL
// state it changes (blend, depth test, culling, scissor, sRGB writes,
// program, vertex array, texture unit 0 binding) is put back after each batch.
//
// GL objects are made on the first draw, in the context current then, and
// freed in the destructor if that context is still current (when the window
// went first, its context took them along).
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/ui/UiBackend.h"

namespace fw {

class GlProgram;
struct UiImage;

class GlUiBackend : public UiBackend {
 public:
  GlUiBackend();
  ~GlUiBackend() override;
  GlUiBackend(const GlUiBackend&) = delete;
  GlUiBackend& operator=(const GlUiBackend&) = delete;

  void draw(const UiBatch& batch, glm::ivec2 screenPx, glm::ivec2 drawablePx) override;
  bool drawsPixels() const override { return true; }

  bool ready() const;

 private:
  bool init();
  unsigned int textureFor(const UiImage* image);

  void* context_ = nullptr;  // the SDL GL context the objects belong to
  bool failed_ = false;
  std::unique_ptr<GlProgram> program_;  // the renderer's shader program class
  unsigned int vao_ = 0;
  unsigned int vbo_ = 0;
  unsigned int white_ = 0;
  int uScreen_ = -1;
  int uTexture_ = -1;
  int uCoverage_ = -1;
  struct Uploaded {
    unsigned int name = 0;
    std::uint64_t version = 0;
  };
  std::unordered_map<const UiImage*, Uploaded> textures_;
};

}  // namespace fw
