#pragma once
// The glyphs of one font at one pixel size, rasterised into a coverage image
// (stb_truetype's packer). Covers printable ASCII, Latin-1 and a few common
// signs (dashes, quotes, bullet, ellipsis, euro, arrows); anything else is
// drawn as '?' (see displayable).
//
// Small sizes are rasterised with 2× horizontal oversampling so that glyphs
// can sit at fractional positions without blurring; sizes above
// kMaxRasterSize are rasterised at that size and scaled up when drawn.
#include <span>
#include <unordered_map>

#include "engine/ui/UiImage.h"

namespace fw {

class Font;

class FontAtlas {
 public:
  static constexpr int kMaxRasterSize = 128;

  struct Glyph {
    // Box relative to the pen position on the baseline, pixels at the
    // atlas's size, y down.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Texture coordinates, v down (row 0 of the image is v 0).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };

  // Rasterises now; `pixelSize` is clamped to 1..kMaxRasterSize.
  FontAtlas(const Font& font, int pixelSize);

  int pixelSize() const { return pixelSize_; }
  const UiImage& image() const { return image_; }
  // Null for a codepoint outside the atlas (or a font without glyphs).
  const Glyph* glyph(char32_t codepoint) const;

  // The codepoints every atlas holds, ascending.
  static std::span<const char32_t> codepoints();
  // `codepoint` if atlases hold it and the font has a glyph for it, else '?'.
  static char32_t displayable(const Font& font, char32_t codepoint);

 private:
  int pixelSize_ = 0;
  UiImage image_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace fw
