#pragma once
// An RGBA image with 8 bits per channel, row 0 at the bottom (texture
// coordinate v = 0). Pixel edits take effect on the GPU after apply().
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace fw {

class Texture2D : public Texture {
 public:
  static constexpr int kMaxSize = 8192;

  // Sizes are clamped to 1..kMaxSize.
  Texture2D(int width, int height, const Color& fill = Color::white());
  ~Texture2D() override;

  int width() const override { return width_; }
  int height() const override { return height_; }

  // Out-of-range coordinates are clamped to the edge.
  Color getPixel(int x, int y) const;
  void setPixel(int x, int y, const Color& c);
  // Tightly packed RGBA rows, bottom row first.
  const std::vector<std::uint8_t>& rawData() const { return pixels_; }
  std::vector<std::uint8_t>& rawDataForWriting() { return pixels_; }
  // Makes the pixel edits visible to the renderer.
  void apply() { touch(); }

  // PNG, JPEG, TGA or BMP; null with the reason when it cannot be read.
  static std::shared_ptr<Texture2D> load(const std::filesystem::path& file, std::string& why);
  static std::shared_ptr<Texture2D> fromMemory(const unsigned char* data, std::size_t size, std::string& why);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace fw
