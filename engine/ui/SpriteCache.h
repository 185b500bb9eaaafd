#pragma once
// Sprite pixels by file, decoded with stb_image on first use and kept while
// the UI system lives. A file that cannot be decoded is logged once (tag
// "UI") and answers null from then on.
#include <map>
#include <memory>
#include <string>

#include "engine/ui/UiImage.h"

namespace fw {

class SpriteCache {
 public:
  const UiImage* get(const std::string& path);
  // The decoded pixels of an image file (RGBA, top row first); false on failure.
  static bool decodeFile(const std::string& path, UiImage& out, std::string& error);

 private:
  std::map<std::string, std::unique_ptr<UiImage>> images_;
};

}  // namespace fw
