#pragma once
// A TrueType font file and its metrics (stb_truetype). Sizes are em sizes in
// pixels: a 40 px font has an em square 40 pixels high (DejaVu Sans: ascent
// 0.93 em, descent 0.24 em, so a line is about 1.16 × the size).
//
// A font whose file is missing still answers metrics (a plain fallback of
// 0.55 em per character) so that layout and hit tests work; it has no glyphs
// and nothing is drawn with it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

class Font {
 public:
  struct VMetrics {
    float ascent = 0.0f;   // above the baseline, pixels (positive)
    float descent = 0.0f;  // below the baseline, pixels (positive)
    float lineGap = 0.0f;
  };

  // Loads `path`; on failure the font is the metrics-only fallback and
  // `error` says why.
  static std::unique_ptr<Font> load(const std::string& path, std::string& error);
  static std::unique_ptr<Font> fallback();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool hasGlyphs() const { return impl_ != nullptr; }
  const std::string& path() const { return path_; }
  const std::vector<unsigned char>& data() const { return data_; }

  VMetrics vmetrics(float pixelSize) const;
  float advance(char32_t codepoint, float pixelSize) const;
  float kerning(char32_t left, char32_t right, float pixelSize) const;
  bool hasGlyph(char32_t codepoint) const;

 private:
  struct Impl;
  Font() = default;
  int glyphIndex(char32_t codepoint) const;
  float unitsToPixels(float pixelSize) const;

  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Impl> impl_;
  mutable std::unordered_map<char32_t, int> glyphIndex_;
  mutable std::unordered_map<char32_t, int> advanceUnits_;
  mutable std::unordered_map<unsigned long long, int> kernUnits_;
};

}  // namespace fw
