/*
 * Reads a TrueType file into memory and answers metrics from it through stb_truetype. A null impl_
 * marks the metrics-only fallback, and the metric methods branch on it. Glyph indices, advances
 * and kerning are cached in font units and scaled to pixels per call, so one entry serves all
 * sizes. The caches are mutable: const queries write to them.
 */
#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace fw {

struct Font::Impl {
  stbtt_fontinfo info{};
  float unitsPerEm = 2048.0f;
  int ascent = 0, descent = 0, lineGap = 0;  // font units; descent negative as stored in the file
};

namespace {
constexpr float kFallbackAdvanceEm = 0.55f;
constexpr float kFallbackAscentEm = 0.93f;
constexpr float kFallbackDescentEm = 0.24f;
}  // namespace

Font::~Font() = default;

std::unique_ptr<Font> Font::fallback() { return std::unique_ptr<Font>(new Font()); }

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
  // Plain new, because std::make_unique cannot reach the private constructor.
  std::unique_ptr<Font> font(new Font());
  font->path_ = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = str("cannot read font file ", path);
    return font;
  }
  font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto impl = std::make_unique<Impl>();
  // An empty file skips the stb call and takes the same error path as an unusable one.
  int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, font->data_.data(), offset)) {
    error = str("not a TrueType font: ", path);
    // With data_ emptied and impl_ still null, the result behaves like fallback(), except that
    // path() keeps the name that was tried.
    font->data_.clear();
    return font;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  // Em size in font units: the scale that maps one em to one pixel, inverted.
  float emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
  impl->unitsPerEm = emScale > 0.0f ? 1.0f / emScale : 2048.0f;
  // The stbtt_fontinfo inside points into data_, so data_ must not be changed or reallocated from
  // here on.
  font->impl_ = std::move(impl);
  return font;
}

float Font::unitsToPixels(float pixelSize) const { return impl_ ? pixelSize / impl_->unitsPerEm : 0.0f; }

Font::VMetrics Font::vmetrics(float pixelSize) const {
  if (!impl_) return {kFallbackAscentEm * pixelSize, kFallbackDescentEm * pixelSize, 0.0f};
  float s = unitsToPixels(pixelSize);
  // The sign flip makes descent positive: -483 units at 40 px and 2048 units per em become about
  // 9.4 px.
  return {static_cast<float>(impl_->ascent) * s, static_cast<float>(-impl_->descent) * s,
          static_cast<float>(impl_->lineGap) * s};
}

int Font::glyphIndex(char32_t codepoint) const {
  auto it = glyphIndex_.find(codepoint);
  if (it != glyphIndex_.end()) return it->second;
  int g = impl_ ? stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) : 0;
  // Index 0, meaning no glyph, is cached as well, so a missing character is searched for once.
  glyphIndex_.emplace(codepoint, g);
  return g;
}

bool Font::hasGlyph(char32_t codepoint) const { return impl_ && glyphIndex(codepoint) != 0; }

float Font::advance(char32_t codepoint, float pixelSize) const {
  if (!impl_) return kFallbackAdvanceEm * pixelSize;
  auto it = advanceUnits_.find(codepoint);
  int units = 0;
  if (it != advanceUnits_.end()) {
    units = it->second;
  } else {
    int lsb = 0;
    // For a character the font lacks, the index is 0 and the width is that of the font's
    // missing-glyph box.
    stbtt_GetGlyphHMetrics(&impl_->info, glyphIndex(codepoint), &units, &lsb);
    advanceUnits_.emplace(codepoint, units);
  }
  return static_cast<float>(units) * unitsToPixels(pixelSize);
}

float Font::kerning(char32_t left, char32_t right, float pixelSize) const {
  if (!impl_) return 0.0f;
  // The left character fills the high 32 bits, so order matters: 'A' then 'V' gives 0x4100000056,
  // 'V' then 'A' 0x5600000041.
  unsigned long long key = (static_cast<unsigned long long>(left) << 32) | right;
  auto it = kernUnits_.find(key);
  int units = 0;
  if (it != kernUnits_.end()) {
    units = it->second;
  } else {
    units = stbtt_GetGlyphKernAdvance(&impl_->info, glyphIndex(left), glyphIndex(right));
    kernUnits_.emplace(key, units);
  }
  return static_cast<float>(units) * unitsToPixels(pixelSize);
}

}  // namespace fw
