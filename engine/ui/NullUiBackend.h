#pragma once
// The UI backend of headless runs: nothing is drawn; it counts what it was
// handed (the batches themselves stay readable on the UiSystem).
#include <cstddef>

#include "engine/ui/UiBackend.h"

namespace fw {

class NullUiBackend : public UiBackend {
 public:
  void draw(const UiBatch& batch, glm::ivec2 screenPx, glm::ivec2 drawablePx) override;
  bool drawsPixels() const override { return false; }

  std::size_t drawCalls() const { return drawCalls_; }
  std::size_t verticesDrawn() const { return vertices_; }

 private:
  std::size_t drawCalls_ = 0;
  std::size_t vertices_ = 0;
};

}  // namespace fw
