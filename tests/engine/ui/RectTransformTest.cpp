/*
 * Checks how anchors, pivot, position and size turn into rectangles on the window, and how window
 * points turn back into local points. The fixture owns a world with one canvas; tests hang rects
 * under it, set the window size and compare the result with hand-computed pixels. No test here
 * runs a frame, so rects must follow a changed window size, scale or canvas setting as soon as
 * they are read. The canvas reference size is 1920×1080, where one unit is one pixel.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestComponents.h"

namespace fw::test {
namespace {

// A plain aggregate, so tests can also write one inline and leave at1080 as {} when they state the
// expected rect themselves.
struct Layout {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  Rect at1080;  // expected screen rect on a 1920×1080 window
};

// Size is the anchor span times the parent size plus the size column, and the pivot sits at the
// anchor point plus the position. For the top bar, the width is 1920 + 0 and the height 0 + 80;
// the pivot lies at y 1080 − 10 = 1070 on the bar's top edge, so its bottom is at 990.
const Layout kLayouts[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
    {"lower-right corner", {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {300, 150}, {1600, 20, 300, 150}},
    {"stretched with margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1880, 1040}},
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 80}, {0, 990, 1920, 80}},
    {"upper-left, pivot centre", {0, 1}, {0, 1}, {0.5f, 0.5f}, {150, -60}, {100, 40}, {100, 1000, 100, 40}},
    {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 960, 1080}},
};

void expectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

class RectTransformTest : public ::testing::Test {
 protected:
  // The canvas keeps its default scaling settings, which the expected values in the tests depend
  // on.
  RectTransformTest() {
    GameObject* canvasObject = t.world().createObject("Canvas");
    canvas = canvasObject->addComponent<Canvas>();
  }

  RectTransform* addRect(const Layout& l, GameObject* parent = nullptr) {
    GameObject* o = t.world().createObject(l.name);
    // Without a given parent the rect hangs directly under the canvas, so its anchors refer to the
    // whole window.
    o->transform()->setParent(parent ? parent->transform() : canvas->transform(), false);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = l.anchorMin;
    rt->anchorMax = l.anchorMax;
    rt->pivot = l.pivot;
    rt->anchoredPosition = l.position;
    rt->sizeDelta = l.size;
    return rt;
  }

  void setScreen(int w, int h) { t.input().input().setScreenSize(w, h); }

  UiWorld t;
  Canvas* canvas = nullptr;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectOnScreen) {
  for (const Layout& l : kLayouts) {
    // Rects of earlier rows stay under the canvas, so this also shows that siblings do not shift
    // one another.
    RectTransform* rt = addRect(l);
    setScreen(1920, 1080);
    expectRect(rt->screenRect(), l.at1080, str(l.name, " at 1920x1080"));
    // 1280×720 keeps 16:9: everything scales by 2/3.
    setScreen(1280, 720);
    // Both 1280/1920 and 720/1080 are 2/3, so the centred rect at (860, 490) moves to about
    // (573.3, 326.7) and measures 133.3 × 66.7.
    const float s = 2.0f / 3.0f;
    expectRect(rt->screenRect(), Rect(l.at1080.x * s, l.at1080.y * s, l.at1080.width * s, l.at1080.height * s),
               str(l.name, " at 1280x720"));
    // The local rect is in reference units whatever the window.
    EXPECT_NEAR(rt->rect().width, l.at1080.width, 0.01f) << l.name;
  }
}

TEST_F(RectTransformTest, OtherAspectBlendsWidthAndHeightScale) {
  setScreen(1024, 768);
  // The default scale is the geometric mean of the two ratios: 0.533 for the width and 0.711 for
  // the height give about 0.616.
  const float s = std::sqrt((1024.0f / 1920.0f) * (768.0f / 1080.0f));
  EXPECT_NEAR(canvas->effectiveScale(), s, 1e-4f);
  RectTransform* corner = addRect(kLayouts[1]);  // lower-right corner, 20 units in
  Rect r = corner->screenRect();
  // The margin scales along with the rect: 20 units become about 12.3 pixels, which puts the right
  // edge near 1011.7.
  EXPECT_NEAR(r.xMax(), 1024.0f - 20.0f * s, 0.01f);
  EXPECT_NEAR(r.y, 20.0f * s, 0.01f);
  EXPECT_NEAR(r.width, 300.0f * s, 0.01f);
  // Stretched rects follow the window exactly.
  RectTransform* full = addRect(kLayouts[5]);
  // Half of 1024 is 512 whatever the scale, because the canvas size in units is the window size
  // divided by that same scale.
  EXPECT_NEAR(full->screenRect().width, 512.0f, 0.01f);
  EXPECT_NEAR(full->screenRect().height, 768.0f, 0.01f);

  canvas->matchWidthOrHeight = 1.0f;  // keep the reference height
  EXPECT_NEAR(canvas->effectiveScale(), 768.0f / 1080.0f, 1e-4f);
}

TEST_F(RectTransformTest, ChildrenFollowParentRectAndScale) {
  setScreen(1920, 1080);
  RectTransform* parent = addRect({"panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, {}});
  RectTransform* child = addRect({"item", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, {}}, parent->gameObject());
  // The 400 × 400 panel is centred on (960, 540), so its lower-left corner is (760, 340) and the
  // child starts 10 units in from there.
  expectRect(child->screenRect(), Rect(770, 350, 50, 50), "child in the panel's lower-left corner");

  // An object without a RectTransform passes its parent's rect through.
  GameObject* group = t.world().createObject("group");
  group->transform()->setParent(parent->transform(), false);
  RectTransform* inGroup = addRect({"grouped", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {}}, group);
  // The panel's upper-right corner is (1160, 740); the rect's pivot sits on it, so its lower-left
  // corner is 40 less on both axes.
  expectRect(inGroup->screenRect(), Rect(1120, 700, 40, 40), "upper-right of the panel through a plain group");

  // A local scale of 2 on the panel doubles it about its pivot, children too.
  parent->transform()->setLocalScale({2, 2, 1});
  expectRect(parent->screenRect(), Rect(560, 140, 800, 800), "scaled panel");
  // The offset from the panel's corner doubles together with the size: 560 + 2·10 = 580 and 140 +
  // 2·10 = 160.
  expectRect(child->screenRect(), Rect(580, 160, 100, 100), "child of the scaled panel");
}

TEST_F(RectTransformTest, ScreenPointToLocalPointUsesThePivotAndReferenceUnits) {
  // A stick background as the on-screen controls use it: pivot at its
  // lower-right corner, anchored to the window's lower-right corner.
  RectTransform* stick = addRect({"JoyRight", {1, 0}, {1, 0}, {1, 0}, {-50, 50}, {300, 300}, {}});
  for (glm::ivec2 screen : {glm::ivec2(1920, 1080), glm::ivec2(1280, 720)}) {
    setScreen(screen.x, screen.y);
    // Both windows are 16:9, so the height ratio alone is the canvas scale.
    const float s = static_cast<float>(screen.y) / 1080.0f;
    const glm::vec2 pivotPx(static_cast<float>(screen.x) - 50.0f * s, 50.0f * s);
    glm::vec2 local;
    // The middle of the background.
    ASSERT_TRUE(
        RectTransform::screenPointToLocalPointInRectangle(stick, pivotPx + glm::vec2(-150, 150) * s, nullptr, local));
    // Local points count from the pivot, here the lower-right corner, so inside points have x from
    // −300 to 0 and y from 0 to 300. The result is the same in both windows.
    EXPECT_NEAR(local.x, -150.0f, 0.01f);
    EXPECT_NEAR(local.y, 150.0f, 0.01f);
    EXPECT_TRUE(stick->rect().contains(local));
    // The sticks' mapping: (2·lx/w + 1, 2·ly/h − 1) is (0, 0) at the middle.
    EXPECT_NEAR(2.0f * local.x / stick->rect().width + 1.0f, 0.0f, 1e-4f);
    EXPECT_NEAR(2.0f * local.y / stick->rect().height - 1.0f, 0.0f, 1e-4f);

    // A point far outside still converts (the caller tests containment).
    ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(stick, {10.0f, 10.0f}, nullptr, local));
    // In the 1920×1080 window the pivot is at (1870, 50), so this point becomes (−1860, −40).
    EXPECT_NEAR(local.x, (10.0f - pivotPx.x) / s, 0.01f);
    EXPECT_NEAR(local.y, (10.0f - pivotPx.y) / s, 0.01f);
    EXPECT_FALSE(stick->rect().contains(local));
    EXPECT_FALSE(RectTransform::rectangleContainsScreenPoint(stick, {10.0f, 10.0f}));
  }

  // The 7 is a marker: a failed conversion, for a null rect or one outside a canvas, must leave
  // the output untouched.
  glm::vec2 local(7.0f);
  EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(nullptr, {1, 1}, nullptr, local));
  GameObject* loose = t.world().createObject("NotOnACanvas");
  auto* looseRect = loose->addComponent<RectTransform>();
  EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(looseRect, {1, 1}, nullptr, local));
  EXPECT_EQ(local, glm::vec2(7.0f));
  // A zero x scale flattens the rect to a line, so no single local point belongs to a window point
  // and the conversion has to report failure.
  stick->transform()->setLocalScale({0, 1, 1});
  EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(stick, {1, 1}, nullptr, local));
}

}  // namespace
}  // namespace fw::test
