/*
 * Loads small canvas scenes from JSON text and checks what images put into the canvas batch. For
 * the fill tests, meterScene splices image fields into a scene, a frame builds the batch, and
 * coverage reduces its triangles to a bounding rectangle and an area that are compared with
 * hand-computed values. The remaining tests check that the fill amount is limited when loaded or
 * set, and that images are batched in canvas and hierarchy order. Positions are in window pixels
 * with y growing upwards.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UiBatch.h"
#include "tests/engine/ui/UiTestComponents.h"

namespace fw::test {
namespace {

// One 400×200 filled image in the middle of a 1920×1080 window (760..1160, 440..640).
std::string meterScene(const std::string& fields) {
  // The fields are pasted in after a comma, so they must be at least one JSON member, without
  // braces and without a trailing comma.
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Meter", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
                                     {"type": "Image", "imageType": "Filled", )" +
         fields + R"(}]}]}]})";
}

// The bounds and the covered area of everything in the batch.
struct Coverage {
  Rect bounds;
  float area = 0.0f;
};

// Reads the vertices as a plain triangle list. Areas are simply added, so the sum equals the
// covered area only while triangles do not overlap. An empty batch gives area 0 and a default
// rectangle.
Coverage coverage(const UiBatch& batch) {
  Coverage c;
  const auto& v = batch.vertices();
  if (v.empty()) return c;
  // The limits start inverted so that the first point replaces both of them.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    glm::vec2 a = v[i].position, b = v[i + 1].position, d = v[i + 2].position;
    // Half the absolute cross product, so winding does not matter. For (760,440), (860,440),
    // (860,640) it is |100·200 − 100·0| / 2 = 10000, and two such triangles make the
    // quarter-filled meter.
    c.area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
    for (glm::vec2 p : {a, b, d}) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  c.bounds = Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
  return c;
}

TEST(UiImageTest, FillAmountStaysWithinZeroAndOne) {
  UiWorld t;
  ASSERT_TRUE(t.loadSceneText(meterScene(R"("fillAmount": 2.5)")));
  auto* meter = t.component<Image>("Canvas/Meter");
  ASSERT_NE(meter, nullptr);
  EXPECT_FLOAT_EQ(meter->fillAmount(), 1.0f);  // an authored value past full reads full

  struct Case {
    float set;
    float expected;
  };
  for (Case c : {Case{0.3f, 0.3f}, Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{1.0f, 1.0f}, Case{0.0f, 0.0f}}) {
    meter->setFillAmount(c.set);
    EXPECT_FLOAT_EQ(meter->fillAmount(), c.expected) << c.set;
  }
  meter->setFillAmount(0.5f);
  // The value before is 0.5, so an ignored NaN can be told from one that was turned into 0 or 1.
  meter->setFillAmount(std::nanf(""));
  EXPECT_FLOAT_EQ(meter->fillAmount(), 0.5f);
  EXPECT_TRUE(t.log.contains("fill amount NaN ignored", "UI"));

  // Damage added past a full meter changes nothing.
  for (int i = 0; i < 4; ++i) meter->setFillAmount(meter->fillAmount() + 0.3f);
  // The four steps go 0.5, 0.8, then 1.1 cut to 1.0, and stay there.
  EXPECT_FLOAT_EQ(meter->fillAmount(), 1.0f);
}

TEST(UiImageTest, FillMethodsDrawThePartThatIsFilled) {
  struct Case {
    const char* fields;
    Rect bounds;
    float area;
  };
  const float full = 400.0f * 200.0f;
  // Origin 1 fills from the right for Horizontal (1160 − 100 = 1060) and from the top for Vertical
  // (640 − 100 = 540). Radial origin 2 starts at the top, so a quarter turn clockwise covers the
  // upper-right quarter.
  const Case cases[] = {
      {R"("fillMethod": "Horizontal", "fillAmount": 0.25)", {760, 440, 100, 200}, full * 0.25f},
      {R"("fillMethod": "Horizontal", "fillOrigin": 1, "fillAmount": 0.25)", {1060, 440, 100, 200}, full * 0.25f},
      {R"("fillMethod": "Vertical", "fillOrigin": 1, "fillAmount": 0.5)", {760, 540, 400, 100}, full * 0.5f},
      // From the bottom, clockwise: half a turn covers the left half.
      {R"("fillMethod": "Radial360", "fillAmount": 0.5)", {760, 440, 200, 200}, full * 0.5f},
      {R"("fillMethod": "Radial360", "fillAmount": 0.5, "fillClockwise": false)", {960, 440, 200, 200}, full * 0.5f},
      {R"("fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25)", {960, 540, 200, 100}, full * 0.25f},
      {R"("fillMethod": "Radial360", "fillAmount": 1.0)", {760, 440, 400, 200}, full},
  };
  for (const Case& c : cases) {
    UiWorld t;
    ASSERT_TRUE(t.loadSceneText(meterScene(c.fields))) << c.fields;
    t.frame();
    Coverage got = coverage(t.ui().canvasBatch());
    // Area and bounds are both needed: the first two cases cover the same 20000 square pixels and
    // differ only in where they lie.
    EXPECT_NEAR(got.area, c.area, 1.0f) << c.fields;
    EXPECT_NEAR(got.bounds.x, c.bounds.x, 0.01f) << c.fields;
    EXPECT_NEAR(got.bounds.y, c.bounds.y, 0.01f) << c.fields;
    EXPECT_NEAR(got.bounds.width, c.bounds.width, 0.01f) << c.fields;
    EXPECT_NEAR(got.bounds.height, c.bounds.height, 0.01f) << c.fields;
  }

  UiWorld t;
  ASSERT_TRUE(t.loadSceneText(meterScene(R"("fillAmount": 0.0)")));
  t.frame();
  // A zero fill must add no geometry at all, not triangles of zero area.
  EXPECT_TRUE(t.ui().canvasBatch().empty());
}

TEST(UiImageTest, DrawOrderFollowsCanvasOrderAndHierarchy) {
  UiWorld t;
  // Top comes first in the text but has the higher sortingOrder, so its image must be drawn last.
  // Hidden is inactive and must not appear.
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
      {"name": "C", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 0, 1]}]}]},
    {"name": "Main", "components": [{"type": "Canvas"}], "children": [
      {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 0, 0]}], "children": [
        {"name": "A1", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 1, 0]}]}]},
      {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 1, 0]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
  ]})"));
  t.frame();
  std::vector<std::string> names;
  for (Graphic* g : t.ui().drawOrder()) names.push_back(g->name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B", "C"}));
  // The batch holds them in that order: red, yellow, green, blue quads.
  const auto& v = t.ui().canvasBatch().vertices();
  // Four images at six vertices each make 24, so the images start at vertices 0, 6, 12 and 18.
  ASSERT_EQ(v.size(), 24u);
  EXPECT_EQ(v[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(v[6].color, glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(v[12].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(v[18].color, glm::vec4(0, 0, 1, 1));
}

}  // namespace
}  // namespace fw::test
