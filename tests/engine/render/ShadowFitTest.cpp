#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/ShadowFit.h"

namespace fw {
namespace {

// A camera 1.5 m above flat ground looking along +z, 60° vertical field of
// view, 16:9, out to 45 m: the corners as the renderer lists them.
std::array<glm::vec3, 8> roadView(float yawDegrees = 0.0f) {
  const glm::vec3 eye(3.0f, 1.5f, -11.0f);
  const float tanY = std::tan(glm::radians(30.0f));
  const float tanX = tanY * 16.0f / 9.0f;
  const glm::mat3 yaw = glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
  std::array<glm::vec3, 8> c;
  int k = 0;
  for (float z : {0.3f, 45.0f}) {
    for (float x : {-1.0f, 1.0f}) {
      for (float y : {-1.0f, 1.0f})
        c[static_cast<std::size_t>(k++)] = eye + yaw * glm::vec3(x * tanX * z, y * tanY * z, z);
    }
  }
  return c;
}

const glm::vec3 kToLight = glm::normalize(glm::vec3(0.4f, 0.67f, -0.62f));

bool inMap(const ShadowFit::Result& r, const glm::vec3& p) {
  glm::vec4 clip = r.lightViewProjection * glm::vec4(p, 1.0f);
  glm::vec3 ndc = glm::vec3(clip) / clip.w;
  const float e = 1e-4f;
  return std::abs(ndc.x) <= 1.0f + e && std::abs(ndc.y) <= 1.0f + e && std::abs(ndc.z) <= 1.0f + e;
}

TEST(ShadowFit, CoversTheViewWithinTheBandAndCastersTowardsTheLight) {
  const auto view = roadView(20.0f);
  const ShadowFit::Result r = ShadowFit::fit(view, -0.5f, 8.0f, kToLight, 1024, 60.0f);
  ASSERT_TRUE(r.valid);
  // Points of the view (trilinear in its corners) at heights inside the band.
  int checked = 0;
  for (float u : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    for (float v : {0.0f, 0.3f, 0.6f, 1.0f}) {
      for (float w : {0.0f, 0.1f, 0.5f, 1.0f}) {
        auto lerp = [](const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; };
        glm::vec3 nearP = lerp(lerp(view[0], view[2], u), lerp(view[1], view[3], u), v);
        glm::vec3 farP = lerp(lerp(view[4], view[6], u), lerp(view[5], view[7], u), v);
        glm::vec3 p = lerp(nearP, farP, w);
        if (p.y < -0.5f || p.y > 8.0f) continue;
        ++checked;
        EXPECT_TRUE(inMap(r, p)) << p.x << "," << p.y << "," << p.z;
        // A caster 50 m up the light ray from it still lands in the map.
        EXPECT_TRUE(inMap(r, p + kToLight * 50.0f)) << "caster above " << p.x << "," << p.y << "," << p.z;
      }
    }
  }
  EXPECT_GT(checked, 20);
  EXPECT_NEAR(r.texel, 2.0f * std::max(r.halfSize.x, r.halfSize.y) / 1024.0f, 1e-6f);
  EXPECT_EQ(std::fmod(r.halfSize.x, ShadowFit::kSizeStep), 0.0f);
  EXPECT_EQ(std::fmod(r.halfSize.y, ShadowFit::kSizeStep), 0.0f);
}

TEST(ShadowFit, BandClippingSpendsTheMapOnTheGround) {
  const auto view = roadView();
  const ShadowFit::Result clipped = ShadowFit::fit(view, -0.5f, 6.0f, kToLight, 1024, 60.0f);
  const ShadowFit::Result whole = ShadowFit::fit(view, 1.0f, -1.0f, kToLight, 1024, 60.0f);  // no band
  ASSERT_TRUE(clipped.valid);
  ASSERT_TRUE(whole.valid);
  EXPECT_LT(clipped.halfSize.x * clipped.halfSize.y, 0.8f * whole.halfSize.x * whole.halfSize.y);
  // A band that misses the view falls back to the whole view.
  const ShadowFit::Result missed = ShadowFit::fit(view, 500.0f, 600.0f, kToLight, 1024, 60.0f);
  EXPECT_EQ(missed.halfSize, whole.halfSize);
}

TEST(ShadowFit, SmallCameraMovesKeepTheMapScaleAndTexelGrid) {
  auto view = roadView();
  const ShadowFit::Result a = ShadowFit::fit(view, -0.5f, 6.0f, kToLight, 1024, 60.0f);
  for (glm::vec3& p : view) p += glm::vec3(0.013f, 0.0f, 0.021f);
  const ShadowFit::Result b = ShadowFit::fit(view, -0.5f, 6.0f, kToLight, 1024, 60.0f);
  ASSERT_EQ(a.halfSize, b.halfSize);
  // The same world point falls on the same place within a texel in both maps.
  const glm::vec3 p(4.0f, 0.0f, 3.0f);
  auto texelPos = [&](const ShadowFit::Result& r) {
    glm::vec4 c = r.lightViewProjection * glm::vec4(p, 1.0f);
    return (glm::vec2(c) * 0.5f + 0.5f) * 1024.0f;
  };
  const glm::vec2 fa = glm::fract(texelPos(a));
  const glm::vec2 fb = glm::fract(texelPos(b));
  EXPECT_NEAR(fa.x, fb.x, 1e-2f);
  EXPECT_NEAR(fa.y, fb.y, 1e-2f);
}

TEST(ShadowFit, NonFiniteInputGivesNoMap) {
  auto view = roadView();
  view[5].x = NAN;
  EXPECT_FALSE(ShadowFit::fit(view, -1.0f, 5.0f, kToLight, 1024, 60.0f).valid);
  EXPECT_FALSE(ShadowFit::fit(roadView(), -1.0f, 5.0f, glm::vec3(0.0f), 1024, 60.0f).valid);
  // Straight down light (the "up" of the map changes) still fits.
  EXPECT_TRUE(ShadowFit::fit(roadView(), -1.0f, 5.0f, glm::vec3(0, 1, 0), 1024, 60.0f).valid);
}

}  // namespace
}  // namespace fw
