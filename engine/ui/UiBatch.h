#pragma once
// One frame's UI geometry, back to front: triangles in window pixels (origin
// bottom-left, y up) grouped into draw commands that share a texture and a
// clip rectangle. Built the same way with and without a GPU, so headless
// runs and tests see exactly what would be drawn.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Color.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiImage.h"

namespace fw {

struct UiVertex {
  glm::vec2 position{0.0f};  // window pixels
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
};

// What a command samples: a CPU image, an external GL texture, or neither
// (plain colour).
struct UiTextureRef {
  const UiImage* image = nullptr;
  unsigned int external = 0;  // a GL texture name owned by someone else (render textures)
  bool operator==(const UiTextureRef&) const = default;
};

struct UiDrawCommand {
  UiTextureRef texture;
  bool clipped = false;
  Rect clip;                // window pixels, bottom-left origin; used when `clipped`
  std::uint32_t first = 0;  // first vertex
  std::uint32_t count = 0;  // vertices (a multiple of 3)
};

class UiBatch {
 public:
  // A rectangle with texture coordinates `uv` (u0, v0 at the lower-left
  // corner, u1, v1 at the upper right). `clip` may be null.
  void addQuad(const Rect& screen, glm::vec2 uv0, glm::vec2 uv1, const Color& color, UiTextureRef texture,
               const Rect* clip);
  // Triangles (three vertices each).
  void addTriangles(const UiVertex* vertices, std::size_t count, UiTextureRef texture, const Rect* clip);

  void clear();
  bool empty() const { return vertices_.empty(); }
  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiDrawCommand>& commands() const { return commands_; }
  std::size_t quadCount() const { return vertices_.size() / 6; }

 private:
  UiDrawCommand& commandFor(UiTextureRef texture, const Rect* clip);

  std::vector<UiVertex> vertices_;
  std::vector<UiDrawCommand> commands_;
};

}  // namespace fw
