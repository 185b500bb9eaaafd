/*
 * Collects geometry into one vertex list and a list of commands, each covering a contiguous run of
 * it. Quads become two triangles and go through addTriangles, which asks commandFor for a command
 * to extend. Only the last command may be extended, so back-to-front order survives batching.
 */
#include "engine/ui/UiBatch.h"

namespace fw {

UiDrawCommand& UiBatch::commandFor(UiTextureRef texture, const Rect* clip) {
  if (!commands_.empty()) {
    UiDrawCommand& last = commands_.back();
    bool sameClip = last.clipped == (clip != nullptr) && (clip == nullptr || last.clip == *clip);
    if (last.texture == texture && sameClip) return last;
  }
  UiDrawCommand c;
  c.texture = texture;
  c.clipped = clip != nullptr;
  if (clip) c.clip = *clip;
  c.first = static_cast<std::uint32_t>(vertices_.size());
  commands_.push_back(c);
  return commands_.back();
}

void UiBatch::addQuad(const Rect& r, glm::vec2 uv0, glm::vec2 uv1, const Color& color, UiTextureRef texture,
                      const Rect* clip) {
  // The negated comparisons also reject NaN sizes.
  if (!(r.width > 0.0f) || !(r.height > 0.0f) || color.a <= 0.0f) return;
  if (clip && (r.intersect(*clip).width <= 0.0f || r.intersect(*clip).height <= 0.0f)) return;
  glm::vec4 c = color.vec4();
  UiVertex v[6] = {
      {{r.xMin(), r.yMin()}, {uv0.x, uv0.y}, c}, {{r.xMax(), r.yMin()}, {uv1.x, uv0.y}, c},
      {{r.xMax(), r.yMax()}, {uv1.x, uv1.y}, c}, {{r.xMin(), r.yMin()}, {uv0.x, uv0.y}, c},
      {{r.xMax(), r.yMax()}, {uv1.x, uv1.y}, c}, {{r.xMin(), r.yMax()}, {uv0.x, uv1.y}, c},
  };
  addTriangles(v, 6, texture, clip);
}

void UiBatch::addTriangles(const UiVertex* vertices, std::size_t count, UiTextureRef texture, const Rect* clip) {
  // An incomplete last triangle is dropped: 8 vertices become 6.
  count -= count % 3;
  if (count == 0) return;
  // Must come before the insert: a new command takes the current vertex count as its first index.
  UiDrawCommand& c = commandFor(texture, clip);
  vertices_.insert(vertices_.end(), vertices, vertices + count);
  c.count += static_cast<std::uint32_t>(count);
}

void UiBatch::clear() {
  vertices_.clear();
  commands_.clear();
}

}  // namespace fw
