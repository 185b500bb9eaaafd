/*
 * Breaks a string into lines, places each glyph in a box and later turns the glyphs into textured
 * quads. Building first decodes the UTF-8 and swaps in the characters that will be drawn, then
 * wraps each paragraph, decides how many lines stay and finally computes positions. The glyphs of
 * all lines share one vector, and lines refer to it by index. Drawing reads only the finished
 * glyphs and needs an atlas that holds the same characters.
 */
#include "engine/ui/TextLayout.h"

#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/UiBatch.h"

namespace fw {

namespace {

// Tolerance for "fits": layout sums of float advances must not break a line
// that fits exactly.
constexpr float kFitSlack = 0.01f;

// Measures text at one pixel size, kerning included. It keeps a reference to the font, so it must
// not outlive it.
class Measure {
 public:
  Measure(const Font& font, float px) : font_(font), px_(px) {}

  float advance(char32_t c) const { return font_.advance(c, px_); }
  float kern(char32_t a, char32_t b) const { return font_.kerning(a, b, px_); }

  // Width of `line` with `extra` appended, given the line's current width.
  float appended(const std::u32string& line, float lineWidth, const char32_t* extra, std::size_t n) const {
    float w = lineWidth;
    // 0 stands for no previous character, so the first glyph of an empty line gets no kerning.
    // Otherwise the pair across the join is kerned too.
    char32_t prev = line.empty() ? 0 : line.back();
    for (std::size_t i = 0; i < n; ++i) {
      if (prev != 0) w += kern(prev, extra[i]);
      w += advance(extra[i]);
      prev = extra[i];
    }
    return w;
  }

  float width(const std::u32string& s) const { return appended(std::u32string(), 0.0f, s.data(), s.size()); }

 private:
  const Font& font_;
  float px_;
};

std::u32string trimTrailingSpaces(std::u32string s) {
  while (!s.empty() && s.back() == U' ') s.pop_back();
  return s;
}

}  // namespace

// A bad lead or continuation byte gives one U+FFFD and decoding resumes at the very next byte, so
// C3 41 becomes U+FFFD and 'A'. A good pair such as C3 A9 gives (3 << 6) | 0x29 = 0xE9.
std::u32string TextLayout::decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) {  // cut off at the end
      // One U+FFFD stands for the whole remaining tail, which also keeps the loop below from
      // reading past the end.
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Picks the length from the code point's range: U+20AC is below 0x10000 and becomes the three
// bytes E2 82 AC.
std::string TextLayout::encodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::vector<std::string> TextLayout::lineStrings() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const Line& l : lines_) out.push_back(encodeUtf8(l.text));
  return out;
}

TextLayout TextLayout::build(const Font& font, std::string_view utf8, const TextLayoutSettings& s) {
  TextLayout layout;
  const float px = std::isfinite(s.pixelSize) && s.pixelSize > 0.0f ? s.pixelSize : 14.0f;
  layout.pixelSize_ = px;
  Font::VMetrics vm = font.vmetrics(px);
  layout.ascent_ = vm.ascent;
  layout.descent_ = vm.descent;
  float spacing = std::isfinite(s.lineSpacing) && s.lineSpacing > 0.0f ? s.lineSpacing : 1.0f;
  // Spacing stretches only the distance between baselines; ascent and descent stay as the font
  // gives them.
  layout.lineHeight_ = (vm.ascent + vm.descent + vm.lineGap) * spacing;
  const float boxW = std::isfinite(s.width) ? s.width : 0.0f;
  const float boxH = std::isfinite(s.height) ? s.height : 0.0f;
  const bool wrap = s.wrap;
  if (wrap && boxW <= 0.0f) {
    // Nothing fits in a box without width.
    layout.truncated_ = !utf8.empty();
    return layout;
  }
  Measure m(font, px);

  // Characters as they will be drawn.
  std::u32string text = decodeUtf8(utf8);
  // Replaced before measuring, so that widths belong to the glyphs really drawn. Line breaks
  // survive for the paragraph split, which also discards '\r', so "\r\n" counts as one break.
  for (char32_t& c : text) {
    if (c == U'\t')
      c = U' ';
    else if (c != U'\n' && c != U'\r')
      c = FontAtlas::displayable(font, c);
  }

  struct RawLine {
    std::u32string text;
    float width;
  };
  std::vector<RawLine> raw;
  std::size_t start = 0;
  // The <= lets a final '\n' open one more, empty line: "a\n" gives two lines, and an empty string
  // gives one without glyphs.
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    std::u32string para;
    for (std::size_t i = start; i < end; ++i) {
      if (text[i] != U'\r') para.push_back(text[i]);
    }
    layout.naturalWidth_ = std::max(layout.naturalWidth_, m.width(trimTrailingSpaces(para)));

    std::u32string cur;
    float curW = 0.0f;
    bool wrapped = false;  // the current line began at a wrap: leading spaces are dropped
    // Closes the current line. The width is measured again because trailing spaces were trimmed.
    auto finish = [&] {
      std::u32string t = trimTrailingSpaces(cur);
      raw.push_back({t, m.width(t)});
      cur.clear();
      curW = 0.0f;
      wrapped = true;
    };
    std::size_t i = 0;
    while (i < para.size()) {
      // Each step takes a run of spaces and the word after it as one piece, so both go on the line
      // or neither does.
      std::size_t s0 = i;
      while (i < para.size() && para[i] == U' ') ++i;
      std::size_t w0 = i;
      while (i < para.size() && para[i] != U' ') ++i;
      const char32_t* spaces = para.data() + s0;
      std::size_t nSpaces = w0 - s0;
      const char32_t* word = para.data() + w0;
      std::size_t nWord = i - w0;
      if (cur.empty() && wrapped) nSpaces = 0;

      std::u32string piece(spaces, nSpaces);
      piece.append(word, nWord);
      float withPiece = m.appended(cur, curW, piece.data(), piece.size());
      // Trailing spaces never force a break.
      float needed = nWord > 0 ? withPiece : curW;
      if (!wrap || needed <= boxW + kFitSlack) {
        cur += piece;
        curW = withPiece;
        continue;
      }
      // A line holding only spaces is discarded instead of leaving a blank line above a word that
      // is too wide.
      if (!trimTrailingSpaces(cur).empty()) finish();
      cur.clear();
      curW = 0.0f;
      // The word on a fresh line, broken between characters while too wide.
      std::u32string rest(word, nWord);
      // With 10-pixel characters, no kerning and a box of 25, a five-letter word splits into 2, 2
      // and 1. k starts at 1, so each pass takes at least one character and the loop ends even
      // when a single glyph is wider than the box.
      while (rest.size() > 1 && m.width(rest) > boxW + kFitSlack) {
        std::size_t k = 1;
        float w = m.advance(rest[0]);
        while (k < rest.size()) {
          float next = w + m.kern(rest[k - 1], rest[k]) + m.advance(rest[k]);
          if (next > boxW + kFitSlack) break;
          w = next;
          ++k;
        }
        cur = rest.substr(0, k);
        finish();
        rest = rest.substr(k);
      }
      // The remainder stays open, so following words can join it.
      cur = rest;
      curW = m.width(cur);
    }
    std::u32string t = trimTrailingSpaces(cur);
    // Pushed even when empty, so blank lines in the text keep their height.
    raw.push_back({t, m.width(t)});
    if (end == text.size()) break;
    start = end + 1;
  }

  // Which lines stay.
  std::size_t keep = raw.size();
  if (s.dropOverflowLines) {
    keep = 0;
    // Tests the bottom of the next line, with half a pixel of tolerance. With ascent 15, descent
    // 5, line height 24 and a box of 50, the bottoms are 20, 44 and 68, so two lines stay.
    while (keep < raw.size() && static_cast<float>(keep) * layout.lineHeight_ + vm.ascent + vm.descent <= boxH + 0.5f) {
      ++keep;
    }
  }
  layout.truncated_ = keep < raw.size();

  float blockH = keep > 0 ? static_cast<float>(keep - 1) * layout.lineHeight_ + vm.ascent + vm.descent : 0.0f;
  // In that example the block is 44 high and a middle anchor gives top = 3. When kept lines are
  // taller than the box, top turns negative for middle and lower anchors and the text starts above
  // it.
  float top = (boxH - blockH) * verticalFactor(s.anchor);
  float hf = horizontalFactor(s.anchor);
  for (std::size_t li = 0; li < keep; ++li) {
    Line line;
    line.text = raw[li].text;
    line.width = raw[li].width;
    // Line starts and baselines are rounded to whole pixels, while the pen positions that follow
    // within a line may stay fractional.
    line.x = std::round((boxW - line.width) * hf);
    line.baseline = std::round(top + vm.ascent + static_cast<float>(li) * layout.lineHeight_);
    line.firstGlyph = layout.glyphs_.size();
    float pen = line.x;
    char32_t prev = 0;
    for (char32_t c : line.text) {
      if (prev != 0) pen += m.kern(prev, c);
      Glyph g;
      g.codepoint = c;
      g.x = pen;
      g.baseline = line.baseline;
      g.advance = m.advance(c);
      layout.glyphs_.push_back(g);
      pen += g.advance;
      prev = c;
    }
    // Spaces get glyph entries too, so the count equals the length of line.text.
    line.glyphCount = layout.glyphs_.size() - line.firstGlyph;
    layout.lines_.push_back(std::move(line));
  }
  return layout;
}

void TextLayout::appendTo(UiBatch& batch, const FontAtlas& atlas, glm::vec2 boxTopLeft, glm::vec2 toScreen,
                          const Color& color, const Rect* clip) const {
  if (glyphs_.empty()) return;
  // Scales atlas glyph boxes to the layout's size, so the two may differ: a layout at 30 with an
  // atlas at 20 gives 1.5.
  const float k = pixelSize_ / static_cast<float>(atlas.pixelSize());
  // Large, unscaled text: whole-pixel pen positions keep stems sharp (small
  // sizes are oversampled and may sit between pixels).
  const bool snap = atlas.pixelSize() > 36 && k == 1.0f && toScreen == glm::vec2(1.0f);
  UiTextureRef texture{&atlas.image(), 0};
  for (const Glyph& g : glyphs_) {
    if (g.codepoint == U' ') continue;
    const FontAtlas::Glyph* ag = atlas.glyph(g.codepoint);
    // Skips characters the atlas does not have and glyphs with an empty box.
    if (ag == nullptr || ag->x1 <= ag->x0 || ag->y1 <= ag->y0) continue;
    float penX = snap ? std::round(g.x) : g.x;
    float lx0 = penX + ag->x0 * k, lx1 = penX + ag->x1 * k;
    float ly0 = g.baseline + ag->y0 * k, ly1 = g.baseline + ag->y1 * k;  // y down
    float sx0 = boxTopLeft.x + lx0 * toScreen.x, sx1 = boxTopLeft.x + lx1 * toScreen.x;
    // Flips y from down to up. With the box top at 300 and a scale of 2, ly0 = 5 and ly1 = 20 give
    // 290 and 260, so the rect starts at 260 and is 30 high.
    float syTop = boxTopLeft.y - ly0 * toScreen.y, syBottom = boxTopLeft.y - ly1 * toScreen.y;
    Rect r(sx0, syBottom, sx1 - sx0, syTop - syBottom);
    batch.addQuad(r, {ag->u0, ag->v1}, {ag->u1, ag->v0}, color, texture, clip);
  }
}

}  // namespace fw
