#pragma once
// The UI's fonts (DejaVu Sans regular and bold) and their atlases by pixel
// size, loaded on first use and kept for the whole run.
//
// Font files are looked up in content/fonts/ first, then in the system's
// DejaVu folder (/usr/share/fonts/truetype/dejavu, package fonts-dejavu-core).
// A missing file is logged once (tag "UI") and the font falls back to plain
// metrics: layout still works, the text is not drawn.
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/ui/Font.h"
#include "engine/ui/FontAtlas.h"

namespace fw {

class FontCache {
 public:
  static FontCache& instance();

  const Font& font(bool bold);
  // The atlas for `pixelSize` (clamped to FontAtlas::kMaxRasterSize), built on first use.
  const FontAtlas& atlas(bool bold, int pixelSize);

 private:
  FontCache() = default;

  std::mutex mutex_;
  std::unique_ptr<Font> fonts_[2];
  std::map<std::pair<bool, int>, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace fw
