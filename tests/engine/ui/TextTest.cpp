/*
 * Checks text at three levels: the line layout itself, immediate-mode labels and buttons, and the
 * Text component on a canvas. The layout tests call layoutIn or TextLayout::build with a font from
 * FontCache and inspect lines and glyphs, while the others run a UiWorld and inspect the vertices
 * that reach a batch. Layout coordinates start at the top of the box with y growing downwards;
 * batch positions count from the bottom of the window. Widths come from the real font, so exact
 * line breaks are asserted only for particular texts and sizes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/FontCache.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiBatch.h"
#include "tests/engine/ui/UiTestComponents.h"

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

// The anchor keeps its default; the alignment test fills in the settings itself for that reason.
TextLayout layoutIn(const std::string& text, float w, float h, float px, bool wrap = true, bool drop = true) {
  TextLayoutSettings s;
  s.pixelSize = px;
  s.width = w;
  s.height = h;
  s.wrap = wrap;
  s.dropOverflowLines = drop;
  return TextLayout::build(FontCache::instance().font(false), text, s);
}

// A line break at a space swallows that space, so joined lines can be compared with the source
// only when spaces are removed from both.
std::string withoutSpaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

// Every kept line and glyph lies inside the box, and the lines read as the
// start of the text.
void expectInsideBox(const TextLayout& l, const std::string& text, float w, float h) {
  std::string joined;
  for (const TextLayout::Line& line : l.lines()) {
    EXPECT_LE(line.x, w) << text;
    EXPECT_GE(line.x, 0.0f) << text;
    EXPECT_LE(line.x + line.width, w + 0.01f) << text;
    // The baseline is measured from the top of the box, so adding the descent gives the lowest
    // edge of the line.
    EXPECT_LE(line.baseline + l.descent(), h + 0.5f) << text;
    joined += TextLayout::encodeUtf8(line.text);
  }
  for (const TextLayout::Glyph& g : l.glyphs()) EXPECT_LE(g.x + g.advance, w + 0.01f) << text;
  // rfind from position 0 matches only at the start. Lines missing at the end are therefore
  // accepted, but a gap in the middle is not. An empty layout would pass too, so callers check the
  // line count as well.
  EXPECT_EQ(withoutSpaces(text).rfind(withoutSpaces(joined), 0), 0u) << text << " shows " << joined;
}

TEST(UiTextLayoutTest, TitleLabelsWrapAndClipToA100By90Box) {
  // Stops here when no font was found, because the widths and line counts below would mean
  // nothing.
  ASSERT_TRUE(FontCache::instance().font(false).hasGlyphs()) << "DejaVu Sans is needed (fonts-dejavu-core)";
  // The kit's title labels: 40 px in a 100 × 90 box. A line is about 47 px
  // high, so one whole line fits and the second would cross the bottom edge.
  for (const char* text : {"Welcome to", "ZELTRA", "Choose your bicycle"}) {
    TextLayout l = layoutIn(text, 100, 90, 40);
    ASSERT_EQ(l.lines().size(), 1u) << text;
    // ZELTRA has no space, so it can only be truncated here if the layout broke it inside the
    // word.
    EXPECT_TRUE(l.truncated()) << text;
    EXPECT_FALSE(l.lines()[0].text.empty()) << text;
    expectInsideBox(l, text, 100, 90);
  }
  // Without dropping lines the whole text is there, broken to the width.
  TextLayout all = layoutIn("Welcome to", 100, 90, 40, true, false);
  // "Welcome" alone is wider than 100 at this size and is split, so together with "to" there are
  // at least three lines.
  EXPECT_GT(all.lines().size(), 2u);
  std::string joined;
  for (const std::string& s : all.lineStrings()) {
    joined += s;
    // Lays out the piece again in a box wide enough to hold it, which measures its natural width
    // without another break.
    EXPECT_LE(layoutIn(s, 1000, 100, 40).lines()[0].width, 100.01f) << s;
  }
  EXPECT_EQ(joined, "Welcometo");
}

TEST(UiTextLayoutTest, WrapsAtSpacesNewlinesAndInsideLongWords) {
  TextLayout two = layoutIn("Choose your bicycle", 300, 200, 40);
  EXPECT_EQ(two.lineStrings(), (Strings{"Choose your", "bicycle"}));
  EXPECT_FALSE(two.truncated());
  expectInsideBox(two, "Choose your bicycle", 300, 200);

  // The newline forces a break although both parts would fit on one line.
  EXPECT_EQ(layoutIn("Level:\n3", 300, 200, 20).lineStrings(), (Strings{"Level:", "3"}));
  // The same text and box gave two lines above; with wrapping off the width no longer matters.
  EXPECT_EQ(layoutIn("Choose your bicycle", 300, 200, 40, false).lineStrings(), (Strings{"Choose your bicycle"}));

  TextLayout broken = layoutIn("abcdefghijklmnopqrstuvwxyz", 100, 1000, 20);
  EXPECT_GT(broken.lines().size(), 1u);
  std::string joined;
  for (const std::string& s : broken.lineStrings()) joined += s;
  // Breaking inside a word must neither lose a letter nor add a hyphen.
  EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
  expectInsideBox(broken, "abcdefghijklmnopqrstuvwxyz", 100, 1000);

  // Characters the atlases do not hold show as '?'.
  EXPECT_EQ(layoutIn("a\xE4\xB8\x80z", 300, 100, 20).lineStrings(), (Strings{"a?z"}));
}

TEST(UiTextLayoutTest, AlignmentPlacesLinesInTheBox) {
  TextLayoutSettings s;
  s.pixelSize = 20;
  s.width = 300;
  s.height = 100;
  s.anchor = TextAnchor::MiddleCenter;
  TextLayout centred = TextLayout::build(FontCache::instance().font(false), "Hi", s);
  ASSERT_EQ(centred.lines().size(), 1u);
  const TextLayout::Line& line = centred.lines()[0];
  EXPECT_NEAR(line.x + line.width / 2.0f, 150.0f, 0.6f);
  float top = line.baseline - centred.ascent(), bottom = line.baseline + centred.descent();
  // The block from ascent to descent is centred, not the baseline. The tolerance leaves room for a
  // position rounded to a whole pixel.
  EXPECT_NEAR((top + bottom) / 2.0f, 50.0f, 0.6f);
  s.anchor = TextAnchor::LowerRight;
  TextLayout corner = TextLayout::build(FontCache::instance().font(false), "Hi", s);
  EXPECT_NEAR(corner.lines()[0].x + corner.lines()[0].width, 300.0f, 0.6f);
  EXPECT_NEAR(corner.lines()[0].baseline + corner.descent(), 100.0f, 0.6f);
}

TEST(UiTextLayoutTest, GuiLabelDrawsOnlyInsideItsRectangle) {
  UiWorld t;
  t.frame();
  GUIStyle style;
  style.fontSize = 40;
  // "Welcome to" at (W / 2.5, H div 16) on a 1920 × 1080 window, 100 × 90.
  GUI::label(Rect(768, 67, 100, 90), "Welcome to", style);
  UiBatch batch;
  t.ui().buildGuiBatch(batch);
  ASSERT_FALSE(batch.empty());
  // GUI rectangles count y from the top and the batch from the bottom, so the lower edge is 1080 −
  // 67 − 90 = 923.
  const Rect area(768, 1080 - 67 - 90, 100, 90);  // the same rectangle, bottom-left origin
  for (const UiDrawCommand& c : batch.commands()) {
    EXPECT_TRUE(c.clipped);
    EXPECT_EQ(c.clip, area);
  }
  for (const UiVertex& v : batch.vertices()) {
    EXPECT_GE(v.position.x, area.xMin() - 1.0f);
    EXPECT_LE(v.position.x, area.xMax() + 1.0f);
    EXPECT_GE(v.position.y, area.yMin());
    EXPECT_LE(v.position.y, area.yMax());
  }

  // Without wrapping and clipping the label runs out of its rectangle.
  style.wordWrap = false;
  style.clipping = false;
  t.frame();
  GUI::label(Rect(768, 67, 100, 90), "Welcome to", style);
  // The batch still holds the clipped label from before. The check on the first command passes
  // only if building replaces the old contents.
  t.ui().buildGuiBatch(batch);
  ASSERT_FALSE(batch.empty());
  EXPECT_FALSE(batch.commands()[0].clipped);
  float right = 0.0f;
  for (const UiVertex& v : batch.vertices()) right = std::max(right, v.position.x);
  // The rectangle ends at 868, so the unwrapped text must reach beyond 918.
  EXPECT_GT(right, area.xMax() + 50.0f);
}

TEST(UiTextLayoutTest, GuiButtonAnswersTrueInTheFrameOfTheClick) {
  UiWorld t;
  UiSystem& ui = t.ui();
  (void)ui;
  const Rect r(20, 20, 160, 48);  // top-left origin: y 1012..1060 from the bottom
  int clicks = 0;
  // The button is asked after the frame has run, so events queued before a call of this lambda are
  // already processed when it answers.
  auto frameWithButton = [&] {
    t.frame();
    if (GUI::button(r, "Restart")) ++clicks;
  };
  frameWithButton();
  t.input().queueTouchBegin(0, {100, 1040});
  frameWithButton();
  // The press alone must not count; the click belongs to the frame of the release.
  EXPECT_EQ(clicks, 0);
  t.input().queueTouchEnd(0, {100, 1040});
  frameWithButton();
  EXPECT_EQ(clicks, 1);
  frameWithButton();
  // The answer lasts for one frame only, so the caller acts once per click.
  EXPECT_EQ(clicks, 1);
  // Pressed outside and released inside: no click.
  t.input().queueTouchBegin(0, {500, 500});
  frameWithButton();
  t.input().queueTouchMove(0, {100, 1040});
  frameWithButton();
  t.input().queueTouchEnd(0, {100, 1040});
  frameWithButton();
  EXPECT_EQ(clicks, 1);
}

TEST(UiTextTest, CanvasTextIsLaidOutAtTheCanvasScale) {
  UiWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [600, 120]},
      {"type": "Text", "text": "Choose your bicycle", "fontSize": 40, "alignment": "MiddleCenter",
       "color": "#ffffff"}]}]}]})"));
  auto* title = t.component<Text>("Canvas/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->layout().lineStrings(), (Strings{"Choose your bicycle"}));
  EXPECT_FLOAT_EQ(title->layout().pixelSize(), 40.0f);

  t.input().input().setScreenSize(1280, 720);
  // No frame runs between the resize and this check, so layout() has to notice the new scale by
  // itself. 40 × 2/3 is 26.67, which rounds to 27.
  EXPECT_FLOAT_EQ(title->layout().pixelSize(), 27.0f);  // 40 × 2/3, whole pixels
  EXPECT_EQ(title->layout().lineStrings(), (Strings{"Choose your bicycle"}));
  t.frame();
  // The glyphs sit inside the title's rect on screen (640 ± 200, 360 ± 40).
  const UiBatch& batch = t.ui().canvasBatch();
  ASSERT_FALSE(batch.empty());
  for (const UiVertex& v : batch.vertices()) {
    EXPECT_GT(v.position.x, 440.0f);
    EXPECT_LT(v.position.x, 840.0f);
    EXPECT_GT(v.position.y, 320.0f);
    EXPECT_LT(v.position.y, 400.0f);
    EXPECT_EQ(v.color, glm::vec4(1.0f));
  }

  // Text takes no pointers unless asked.
  EXPECT_FALSE(title->raycastHit({640, 360}));
  // The point is the centre of the title, so only this flag decides whether the text is hit.
  title->raycastTarget = true;
  EXPECT_TRUE(title->raycastHit({640, 360}));
}

}  // namespace
}  // namespace fw::test
