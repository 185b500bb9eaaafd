/*
 * Adds at most one textured quad per call, taking its texture from a render texture, a copied
 * Texture2D or a raw GL name. The copy is kept between calls and refreshed when the texture object
 * or its version changes.
 */
#include "engine/ui/RawImage.h"

#include <cstring>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiBatch.h"

namespace fw {

void RawImage::populate(UiBatch& batch, const RectTransform::Placement& placement, UiSystem& ui) {
  (void)ui;
  const Rect r = placement.screenRect();
  glm::vec2 uv0(uvRect.xMin(), uvRect.yMin()), uv1(uvRect.xMax(), uvRect.yMax());
  UiTextureRef tex;
  if (texture) {
    if (texture->isRenderTexture()) {
      // The renderer keeps a render texture's colour attachment in its second
      // GPU name; nothing to show before a camera has drawn into it.
      const GpuHandle& gpu = texture->gpu();
      if (!gpu.uploaded() || gpu.names[1] == 0) return;
      tex.external = gpu.names[1];
    } else if (auto* pixels = dynamic_cast<const Texture2D*>(texture.get())) {
      if (copiedFrom_ != pixels || copiedVersion_ != pixels->version()) {
        // Rows come bottom first; the UI's images are top first.
        const int w = pixels->width(), h = pixels->height();
        const auto& src = pixels->rawData();
        copy_.width = w;
        copy_.height = h;
        copy_.channels = 4;
        copy_.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        // Too little source data skips the copy instead of reading past its end.
        if (src.size() >= row * static_cast<std::size_t>(h)) {
          for (int y = 0; y < h; ++y) {
            // Row y lands in row h - 1 - y: with h = 3, row 0 goes to row 2.
            std::memcpy(copy_.pixels.data() + row * static_cast<std::size_t>(h - 1 - y),
                        src.data() + row * static_cast<std::size_t>(y), row);
          }
        }
        copy_.touch();
        copiedFrom_ = pixels;
        copiedVersion_ = pixels->version();
      }
      tex.image = &copy_;
      // The copy is flipped, so v is flipped with it: a uvRect covering v 0 to 0.25 becomes 1 to
      // 0.75, still the texture's bottom quarter.
      uv0.y = 1.0f - uv0.y;
      uv1.y = 1.0f - uv1.y;
    }
  } else {
    tex.external = glTexture;
  }
  batch.addQuad(r, uv0, uv1, drawColor(), tex, nullptr);
}

void RawImage::describe(Reflect<RawImage>& r) {
  describeGraphic(r);
  r.field("texture", &RawImage::texture);
  r.field("uvRect", &RawImage::uvRect);
}

}  // namespace fw
