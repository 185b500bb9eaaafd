#pragma once
// Where the UI's batches go: the GL backend draws them into the current GL
// context; the null backend (headless runs and tests) keeps count.
#include <glm/vec2.hpp>

namespace fw {

class UiBatch;

class UiBackend {
 public:
  virtual ~UiBackend() = default;
  // Draws `batch` over what is in the frame buffer. `screenPx` is the window
  // size the batch's coordinates are in; `drawablePx` the frame buffer size
  // (larger on high-DPI screens).
  virtual void draw(const UiBatch& batch, glm::ivec2 screenPx, glm::ivec2 drawablePx) = 0;
  // True when batches reach a GPU.
  virtual bool drawsPixels() const = 0;
};

}  // namespace fw
