/*
 * Holds RGBA bytes in memory, read and written pixel by pixel or filled from an encoded image.
 * load() reads a file's bytes and hands them to fromMemory(), which decodes them, checks the size
 * and flips the rows; on failure both return null and leave the reason in `why`.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/GpuGarbage.h"

// The image reader is compiled into this file only (static functions), so it
// never clashes with another copy of stb_image linked into the program.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include <stb_image.h>

namespace fw {

namespace {
std::uint8_t toByte(float v) {
  // Written as !(v > 0) so that NaN gives 0 as well. Values in between round to the nearest byte:
  // 0.5 gives 127.5 and so 128.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

Texture2D::Texture2D(int width, int height, const Color& fill)
    : width_(std::clamp(width, 1, kMaxSize)), height_(std::clamp(height, 1, kMaxSize)) {
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  const std::uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
}

Texture2D::~Texture2D() { GpuGarbage::release(GpuGarbage::Kind::Texture, gpu_); }

Color Texture2D::getPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p =
      &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::setPixel(int x, int y, const Color& c) {
  // Unlike getPixel(), which clamps, a write outside the image is dropped, so drawing past an edge
  // does not smear it.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p =
      &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

std::shared_ptr<Texture2D> Texture2D::fromMemory(const unsigned char* data, std::size_t size, std::string& why) {
  // The 1 GiB cap also keeps the cast to int below in range.
  if (size == 0 || size > static_cast<std::size_t>(1) << 30) {
    why = "empty or oversized image data";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The 4 asks for RGBA whatever the file holds; `channels` gets the file's own count and is not
  // used.
  unsigned char* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (decoded == nullptr) {
    why = str("not a readable image (", stbi_failure_reason(), ")");
    return nullptr;
  }
  // Must come before the constructor, which would clamp the size: the rows copied below would then
  // overrun pixels_.
  if (w <= 0 || h <= 0 || w > kMaxSize || h > kMaxSize) {
    stbi_image_free(decoded);
    why = str("image of ", w, "x", h, " pixels is outside 1..", kMaxSize);
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(w, h);
  // Images start at the top row; textures at the bottom.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  // With h = 4, image row 0 lands in texture row 3.
  for (int y = 0; y < h; ++y) {
    std::memcpy(&tex->pixels_[static_cast<std::size_t>(h - 1 - y) * row], decoded + static_cast<std::size_t>(y) * row,
                row);
  }
  stbi_image_free(decoded);
  why.clear();
  return tex;
}

std::shared_ptr<Texture2D> Texture2D::load(const std::filesystem::path& file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = str("cannot open ", file.string());
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto tex = fromMemory(bytes.data(), bytes.size(), why);
  if (tex) {
    tex->name = file.filename().string();
  } else {
    // fromMemory() knows no file name, so it is put in front here.
    why = str(file.string(), ": ", why);
  }
  return tex;
}

}  // namespace fw
