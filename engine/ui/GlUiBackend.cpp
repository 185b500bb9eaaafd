/*
 * Draws batches of coloured, textured triangles with one shader, one vertex array and one vertex
 * buffer that is refilled for each batch. draw is the way in: it has init create the GL objects on
 * first use, uploads all vertices at once, then issues one call per non-empty command. textureFor
 * supplies the textures and uploads an image again only when its version changes. The objects
 * belong to the context that was current in init, so later draws need that same context.
 */
#include "engine/ui/GlUiBackend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <SDL_video.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiImage.h"

namespace fw {

namespace {

// Maps pixels to clip space without flipping y, so positions count up from the bottom-left corner.
// On a screen 1920 wide, x 480 becomes 0.25 * 2 - 1 = -0.5.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A coverage texture has only a red channel, which scales the alpha and leaves the colour alone:
// alpha 0.8 at coverage 0.5 gives 0.4.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = uCoverage != 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace

GlUiBackend::GlUiBackend() : program_(std::make_unique<GlProgram>()) {}

GlUiBackend::~GlUiBackend() {
  // Texture and buffer names mean something only in their own context; deleting them in another
  // could hit unrelated objects there. A null context_ means init never found one.
  if (context_ == nullptr || SDL_GL_GetCurrentContext() != context_) {
    // The window went first and its context took the program along.
    program_->abandon();
    return;
  }
  for (auto& [image, t] : textures_) glDeleteTextures(1, &t.name);
  // The names can still be zero here, because init stores the context before it builds the shader
  // and may fail in between.
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlUiBackend::ready() const { return program_->id() != 0; }

// Success is recognised by the program's id and failure by failed_. A failure is final, so its
// error is logged once and not on every frame.
bool GlUiBackend::init() {
  if (program_->id() != 0) return true;
  if (failed_) return false;
  context_ = SDL_GL_GetCurrentContext();
  if (context_ == nullptr) {
    Log::error("UI", "no GL context is current; the UI is not drawn");
    failed_ = true;
    return false;
  }
  std::string error;
  if (!program_->build("UI", kVertexShader, kFragmentShader, error)) {
    Log::error("UI", str("UI shader does not build: ", error));
    failed_ = true;
    return false;
  }
  uScreen_ = program_->location("uScreen");
  uTexture_ = program_->location("uTexture");
  uCoverage_ = program_->location("uCoverage");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // The buffer has to be bound before the attribute calls, as each one records the current buffer
  // in the vertex array. The indices 0, 1 and 2 match the layout locations in the vertex shader.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  // Multiplying by white changes nothing, so plain coloured shapes can go through the same shader
  // as textured ones.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

unsigned int GlUiBackend::textureFor(const UiImage* image) {
  // The size test keeps glTexImage2D from reading past the end of the pixels: a 64 x 32 image with
  // 4 channels needs 8192 bytes. Widening before the product avoids int overflow.
  if (image == nullptr || image->width <= 0 || image->height <= 0 ||
      image->pixels.size() < static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) *
                                 static_cast<std::size_t>(image->channels)) {
    return white_;
  }
  // The first lookup creates an entry with name 0, which forces the upload below. A later version
  // reuses the name and replaces its contents.
  Uploaded& t = textures_[image];
  if (t.name != 0 && t.version == image->version) return t.name;
  if (t.name == 0) glGenTextures(1, &t.name);
  glBindTexture(GL_TEXTURE_2D, t.name);
  // Rows are packed without padding. With GL's default alignment of 4, a one-channel image 5
  // pixels wide would be read as 8 bytes per row and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (image->channels == 1) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image->width, image->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 image->pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->pixels.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // No mipmaps are uploaded, and GL's default minifying filter needs them, so this must be set for
  // the texture to be usable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.version = image->version;
  return t.name;
}

void GlUiBackend::draw(const UiBatch& batch, glm::ivec2 screenPx, glm::ivec2 drawablePx) {
  // A zero screen size must stop here, since both the shader and the scale below divide by it.
  if (batch.empty() || screenPx.x <= 0 || screenPx.y <= 0) return;
  if (!init()) return;

  // Save what we change.
  GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST), srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
  GLint program = 0, vao = 0, texture = 0, activeTexture = 0;
  GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcA = 0, blendDstA = 0;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
  // GL reports the 2D binding of the active unit, so unit 0 is selected before its binding is
  // read.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
  glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
  glGetIntegerv(GL_VIEWPORT, viewport);

  glViewport(0, 0, drawablePx.x, drawablePx.y);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that it accumulates: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75,
  // where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_FRAMEBUFFER_SRGB);
  program_->use();
  glUniform2f(uScreen_, static_cast<float>(screenPx.x), static_cast<float>(screenPx.y));
  glUniform1i(uTexture_, 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto& vertices = batch.vertices();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
               GL_STREAM_DRAW);

  // Vertices and clips are in screen pixels but glScissor wants framebuffer pixels. A 1280 wide
  // screen on a 2560 wide drawable gives 2.
  const float sx = static_cast<float>(drawablePx.x) / static_cast<float>(screenPx.x);
  const float sy = static_cast<float>(drawablePx.y) / static_cast<float>(screenPx.y);
  for (const UiDrawCommand& c : batch.commands()) {
    if (c.count == 0) continue;
    // An external texture name takes precedence over an image and is sampled as RGBA, never as
    // coverage.
    GLuint name = c.texture.external != 0 ? c.texture.external : textureFor(c.texture.image);
    bool coverage = c.texture.external == 0 && c.texture.image != nullptr && c.texture.image->channels == 1;
    glBindTexture(GL_TEXTURE_2D, name);
    glUniform1i(uCoverage_, coverage ? 1 : 0);
    if (c.clipped) {
      // Rounds outwards so that partly covered edge pixels are kept: at scale 1.5, a clip from
      // 10.3 to 20.6 becomes 15 to 31. Scissor coordinates also start at the bottom left, so y
      // needs no flip.
      int x0 = static_cast<int>(std::floor(c.clip.xMin() * sx)), y0 = static_cast<int>(std::floor(c.clip.yMin() * sy));
      int x1 = static_cast<int>(std::ceil(c.clip.xMax() * sx)), y1 = static_cast<int>(std::ceil(c.clip.yMax() * sy));
      glEnable(GL_SCISSOR_TEST);
      // GL rejects a negative size; clamping to zero makes an inverted clip draw nothing.
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      // The previous command, or the caller, may have left the scissor test on.
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
  }

  // Put the state back.
  glBindVertexArray(static_cast<GLuint>(vao));
  glUseProgram(static_cast<GLuint>(program));
  // Has to come before the active unit is switched back, while unit 0 is still selected.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glActiveTexture(static_cast<GLenum>(activeTexture));
  glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                      static_cast<GLenum>(blendSrcA), static_cast<GLenum>(blendDstA));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
  restore(GL_BLEND, blend);
  restore(GL_DEPTH_TEST, depth);
  restore(GL_CULL_FACE, cull);
  restore(GL_SCISSOR_TEST, scissor);
  restore(GL_FRAMEBUFFER_SRGB, srgb);
}

}  // namespace fw
