#pragma once
// The headless backend: takes every pass and draws nothing. It never calls
// GL, so meshes and textures are never uploaded in headless runs.
#include "engine/render/RenderBackend.h"

namespace fw {

class NullBackend : public RenderBackend {
 public:
  const char* name() const override { return "null"; }
  bool drawsPixels() const override { return false; }
  void beginFrame(glm::ivec2) override {}
  void renderShadowMap(const ShadowSetup&) override {}
  void drawPass(const PassSetup&) override {}
  void endFrame() override {}
  std::vector<std::uint8_t> readPixels(RenderTexture&) override { return {}; }
};

}  // namespace fw
