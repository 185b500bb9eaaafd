/*
 * Turns image files into RGBA pixels and remembers the outcome for each path. A lookup that misses
 * decodes the file and stores the image, or null on failure, so later lookups do not go back to
 * the disk. The cache owns the pixels and hands out plain pointers.
 */
#include "engine/ui/SpriteCache.h"

#include "engine/core/Log.h"

// stb_image compiled privately into this file (static functions), so it
// cannot clash with another part of the program that compiles it too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_DEFAULT_WARNINGS
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace fw {

bool SpriteCache::decodeFile(const std::string& path, UiImage& out, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The 4 forces RGBA output. channels still receives the file's own count, so it must not be
  // copied into out.channels.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (pixels == nullptr) {
    const char* why = stbi_failure_reason();
    error = str("cannot read image ", path, ": ", why ? why : "unknown error");
    return false;
  }
  out.width = w;
  out.height = h;
  out.channels = 4;
  out.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  out.touch();
  stbi_image_free(pixels);
  return true;
}

const UiImage* SpriteCache::get(const std::string& path) {
  if (path.empty()) return nullptr;
  auto it = images_.find(path);
  if (it != images_.end()) return it->second.get();
  auto image = std::make_unique<UiImage>();
  std::string error;
  if (!decodeFile(path, *image, error)) {
    Log::warn("UI", str(error, "; drawn as plain colour"));
    image.reset();
  }
  // Taken before the move empties image; the heap object itself does not move. A failed load
  // stores null, so the warning is not repeated.
  const UiImage* raw = image.get();
  images_.emplace(path, std::move(image));
  return raw;
}

}  // namespace fw
