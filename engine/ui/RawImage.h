#pragma once
// A rectangle showing a texture the UI does not own: one of the renderer's
// textures (a RenderTexture a camera draws into, for a mirror or a minimap,
// or a Texture2D), or a raw GL texture name from other code.
//
//   texture    the renderer's texture (scene: any texture spec the renderer
//              reads, e.g. "asset:textures/map.png"); a render texture shows
//              once a camera has drawn into it; a Texture2D's pixels are
//              copied for the UI and follow its apply()
//   glTexture  a GL texture name (not scene data), used when `texture` is
//              empty; it must live while it is shown
//   uvRect     the part shown, in the texture's own orientation (v = 0 at
//              the bottom row), default the whole texture
// Without either texture the rect is plain colour. Fields are plain.
#include <cstdint>
#include <memory>

#include "engine/reflect/Reflect.h"
#include "engine/render/RenderFields.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiImage.h"

namespace fw {

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  unsigned int glTexture = 0;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  void populate(UiBatch& batch, const RectTransform::Placement& placement, UiSystem& ui) override;

  static void describe(Reflect<RawImage>& r);

 private:
  // The UI's copy of a Texture2D's pixels, top row first.
  UiImage copy_;
  const Texture* copiedFrom_ = nullptr;
  std::uint64_t copiedVersion_ = 0;
};

}  // namespace fw
