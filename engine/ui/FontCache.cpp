/*
 * Hands out the shared fonts and atlases, creating each under a mutex the first time it is asked
 * for. Entries are neither replaced nor removed, so returned references stay valid.
 */
#include "engine/ui/FontCache.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"

namespace fw {

namespace {

constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

std::unique_ptr<Font> loadNamed(const std::string& file) {
  // With an error code, exists reports a failure as false instead of throwing, and the system
  // folder is used.
  std::error_code ec;
  std::filesystem::path local = Content::path("fonts/" + file);
  std::string path = std::filesystem::exists(local, ec) ? local.string() : std::string(kSystemFontDir) + file;
  std::string error;
  std::unique_ptr<Font> font = Font::load(path, error);
  if (!font->hasGlyphs()) {
    Log::error("UI", str(error, " (install fonts-dejavu-core or put ", file,
                         " in content/fonts/); texts are laid out but not drawn"));
  }
  return font;
}

}  // namespace

FontCache& FontCache::instance() {
  static FontCache* cache = new FontCache();
  return *cache;
}

const Font& FontCache::font(bool bold) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Font>& slot = fonts_[bold ? 1 : 0];
  // A failed load fills the slot too, so the file is not tried again.
  if (!slot) slot = loadNamed(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  return *slot;
}

const FontAtlas& FontCache::atlas(bool bold, int pixelSize) {
  // font() locks mutex_ itself and std::mutex is not recursive, so this must come before the lock
  // below.
  const Font& f = font(bold);
  // Clamped before it becomes the key, so requests for 128 and 200 share one atlas.
  int size = std::clamp(pixelSize, 1, FontAtlas::kMaxRasterSize);
  std::lock_guard<std::mutex> lock(mutex_);
  auto& slot = atlases_[{bold, size}];
  if (!slot) slot = std::make_unique<FontAtlas>(f, size);
  return *slot;
}

}  // namespace fw
