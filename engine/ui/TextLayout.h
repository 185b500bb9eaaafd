#pragma once
// Line breaking and placement of a string in a box, shared by canvas texts
// and GUI labels. Works in pixels of the text's own size, y down from the
// box's top-left corner.
//
// Wrapping breaks at spaces; a word wider than the box is broken between
// characters, so no line is wider than the box (one glyph wider than the
// whole box still gets its own line). Spaces at a break are dropped. "\n"
// starts a new line; tabs are spaces; characters the atlases do not hold
// show as '?'.
//
// With dropOverflowLines only whole lines are kept: a line is shown when its
// descent still fits in the box height, so nothing is cut through a glyph at
// the bottom edge (the vertical "truncate" of common UI text). Without it
// every line is kept and the text may run past the box (clipping, if any, is
// the drawer's job).
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Color.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace fw {

class Font;
class FontAtlas;
class UiBatch;

struct TextLayoutSettings {
  float pixelSize = 14.0f;  // em size
  float width = 0.0f;       // box, pixels
  float height = 0.0f;
  bool wrap = true;
  bool dropOverflowLines = true;
  TextAnchor anchor = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;  // multiple of the font's line height
};

class TextLayout {
 public:
  struct Glyph {
    char32_t codepoint = 0;
    float x = 0.0f;         // pen position from the box's left edge
    float baseline = 0.0f;  // from the box's top edge, y down
    float advance = 0.0f;
  };
  struct Line {
    std::u32string text;
    float x = 0.0f;  // left edge of the line (alignment applied)
    float width = 0.0f;
    float baseline = 0.0f;
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
  };

  static TextLayout build(const Font& font, std::string_view utf8, const TextLayoutSettings& settings);

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Glyph>& glyphs() const { return glyphs_; }
  std::vector<std::string> lineStrings() const;  // UTF-8, for tests and tools
  bool truncated() const { return truncated_; }  // lines were dropped
  float lineHeight() const { return lineHeight_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float pixelSize() const { return pixelSize_; }
  // Widest line before wrapping, pixels.
  float naturalWidth() const { return naturalWidth_; }

  // Appends glyph quads. A layout pixel (x, y) lands at window pixel
  // (boxTopLeft.x + x · toScreen.x, boxTopLeft.y − y · toScreen.y)
  // (window origin bottom-left). `clip` may be null.
  void appendTo(UiBatch& batch, const FontAtlas& atlas, glm::vec2 boxTopLeft, glm::vec2 toScreen, const Color& color,
                const Rect* clip) const;

  static std::u32string decodeUtf8(std::string_view text);
  static std::string encodeUtf8(std::u32string_view text);

 private:
  std::vector<Line> lines_;
  std::vector<Glyph> glyphs_;
  bool truncated_ = false;
  float lineHeight_ = 0.0f;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float pixelSize_ = 0.0f;
  float naturalWidth_ = 0.0f;
};

}  // namespace fw
