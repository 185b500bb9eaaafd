#include <memory>

#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

namespace fw {
namespace {

// The software set is what a llvmpipe window starts from; a headless
// renderer (and so every later world without a software rasteriser) goes
// back to the GPU set, whatever ran before it.
TEST(QualitySettings, RendererStartsFromItsBackendsDefaults) {
  QualitySettings::softwareRasterizer = true;
  QualitySettings::reset();
  EXPECT_EQ(QualitySettings::antiAliasing, 0);
  EXPECT_EQ(QualitySettings::shadowResolution, 1024);
  EXPECT_EQ(QualitySettings::shadowFilterTaps, 4);
  EXPECT_EQ(QualitySettings::anisotropicFiltering, 1);
  EXPECT_TRUE(QualitySettings::shadows);

  std::unique_ptr<Renderer> headless = Renderer::createHeadless();
  EXPECT_FALSE(QualitySettings::softwareRasterizer);
  EXPECT_EQ(QualitySettings::antiAliasing, 4);
  EXPECT_EQ(QualitySettings::shadowResolution, 2048);
  EXPECT_EQ(QualitySettings::shadowFilterTaps, 9);
  EXPECT_EQ(QualitySettings::anisotropicFiltering, 8);
}

}  // namespace
}  // namespace fw
