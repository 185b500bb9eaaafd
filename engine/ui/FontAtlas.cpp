/*
 * Packs a fixed set of characters into one single-channel image and records, for each, its box
 * around the pen and its texture coordinates. All the work happens in the constructor; afterwards
 * the atlas is only read, so pointers returned by glyph stay valid as long as the atlas does.
 * Callers map a character through displayable first, since glyph answers null for anything outside
 * the set.
 */
#include "engine/ui/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace fw {

namespace {

std::vector<char32_t> buildCodepoints() {
  std::vector<char32_t> cps;
  for (char32_t c = 0x20; c <= 0x7E; ++c) cps.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) cps.push_back(c);
  const char32_t extra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                            0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713};
  cps.insert(cps.end(), std::begin(extra), std::end(extra));
  // displayable searches this list with std::binary_search, which needs it sorted; new entries may
  // be added in any order.
  std::sort(cps.begin(), cps.end());
  return cps;
}

const std::vector<char32_t>& allCodepoints() {
  // Built once on first use and kept, so the span from codepoints() stays valid.
  static const std::vector<char32_t> kCodepoints = buildCodepoints();
  return kCodepoints;
}

int nextPow2(int v) {
  // Starting at 64 makes that the smallest side.
  int p = 64;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

std::span<const char32_t> FontAtlas::codepoints() { return allCodepoints(); }

char32_t FontAtlas::displayable(const Font& font, char32_t codepoint) {
  const auto& cps = allCodepoints();
  if (std::binary_search(cps.begin(), cps.end(), codepoint) && font.hasGlyph(codepoint)) return codepoint;
  // Returned without asking whether the font has a '?' glyph.
  return U'?';
}

FontAtlas::FontAtlas(const Font& font, int pixelSize) {
  pixelSize_ = std::clamp(pixelSize, 1, kMaxRasterSize);
  image_.channels = 1;
  if (!font.hasGlyphs()) {
    image_.width = image_.height = 1;
    // One empty texel keeps the image valid while glyphs_ stays empty.
    image_.pixels.assign(1, 0);
    return;
  }
  const auto& cps = allCodepoints();
  std::vector<int> codes(cps.begin(), cps.end());
  const int oversample = pixelSize_ <= 36 ? 2 : 1;
  const int padding = 1;
  // A first guess at the size, grown until every glyph fits.
  float cellW = static_cast<float>(pixelSize_) * 0.75f * static_cast<float>(oversample) + 2.0f * padding;
  float cellH = static_cast<float>(pixelSize_) * 1.25f + 2.0f * padding;
  // At 16 px the cells are 26×22 with 2× oversampling; 207 characters need a side of about 345,
  // rounded up to 512, so packing starts at 512×256.
  int side = nextPow2(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(codes.size()) * cellW * cellH))));
  int width = side, height = side / 2 > 0 ? side / 2 : side;
  std::vector<stbtt_packedchar> packed(codes.size());
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Each attempt packs from scratch into a fresh zeroed buffer, because a failed one may have
    // placed some glyphs already.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels.data(), width, height, 0, padding, nullptr)) break;
    stbtt_PackSetOversampling(&pc, static_cast<unsigned>(oversample), 1);
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes stb treat the size as the em size, as Font does; a bare number would
    // mean the ascent-to-descent height and disagree with the advances.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize_));
    range.first_unicode_codepoint_in_range = 0;
    range.array_of_unicode_codepoints = codes.data();
    range.num_chars = static_cast<int>(codes.size());
    range.chardata_for_range = packed.data();
    int ok = stbtt_PackFontRanges(&pc, font.data().data(), 0, &range, 1);
    stbtt_PackEnd(&pc);
    if (ok) {
      image_.width = width;
      image_.height = height;
      image_.pixels = std::move(pixels);
      const float iw = 1.0f / static_cast<float>(width), ih = 1.0f / static_cast<float>(height);
      for (std::size_t i = 0; i < codes.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        // Offsets are in pixels at the atlas size, while x0..x1 of the packed box count texels, so
        // with 2× oversampling a box 10 px wide spans 20 texels.
        g.x0 = p.xoff;
        g.y0 = p.yoff;
        g.x1 = p.xoff2;
        g.y1 = p.yoff2;
        g.u0 = static_cast<float>(p.x0) * iw;
        g.v0 = static_cast<float>(p.y0) * ih;
        g.u1 = static_cast<float>(p.x1) * iw;
        g.v1 = static_cast<float>(p.y1) * ih;
        glyphs_.emplace(static_cast<char32_t>(codes[i]), g);
      }
      return;
    }
    // Doubling the smaller side keeps the shape near square: 512×256, 512×512, 1024×512.
    if (width <= height)
      width *= 2;
    else
      height *= 2;
  }
  Log::error("UI", str("could not pack the glyphs of ", font.path(), " at ", pixelSize_, " px"));
  image_.width = image_.height = 1;
  image_.pixels.assign(1, 0);
}

const FontAtlas::Glyph* FontAtlas::glyph(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

}  // namespace fw
