/*
 * Lays out a string for its rect and appends the glyphs to a UI batch. Drawing and layout queries
 * share one cached layout, measured in pixels at the canvas scale and rebuilt when its key
 * changes. Colour is applied while drawing, so changing it costs no new layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontCache.h"
#include "engine/ui/UiBatch.h"

namespace fw {

Text::Text() {
  color = kDefaultColor;
  raycastTarget = false;
}

const TextLayout& Text::layoutFor(const RectTransform::Placement& p, float& pixelSize) {
  const float s = p.canvasScale;
  // Rasterised at a whole pixel size so that layout and glyphs agree.
  pixelSize = std::max(1.0f, std::round(static_cast<float>(fontSize) * s));
  // The values must follow the member order of Key, as swapped floats would still compile. A NaN
  // among them never compares equal, so the layout would be rebuilt on each call.
  Key key{text, pixelSize, p.local.width * s,  p.local.height * s, lineSpacing,
          bold, alignment, horizontalOverflow, verticalOverflow};
  if (!cached_ || !(key == cachedKey_)) {
    TextLayoutSettings settings;
    settings.pixelSize = pixelSize;
    settings.width = key.width;
    settings.height = key.height;
    settings.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    settings.dropOverflowLines = verticalOverflow == VerticalOverflow::Truncate;
    settings.anchor = alignment;
    settings.lineSpacing = lineSpacing;
    cachedLayout_ = TextLayout::build(FontCache::instance().font(bold), text, settings);
    cachedKey_ = std::move(key);
    cached_ = true;
  }
  return cachedLayout_;
}

const TextLayout& Text::layout() {
  static const TextLayout kEmpty;
  RectTransform::Placement p;
  // The returned reference points at the shared empty layout or at the cache, which the next
  // rebuild overwrites.
  if (!RectTransform::placementOf(gameObject(), p)) return kEmpty;
  float px = 0.0f;
  return layoutFor(p, px);
}

void Text::populate(UiBatch& batch, const RectTransform::Placement& p, UiSystem& ui) {
  (void)ui;
  if (text.empty() || fontSize <= 0) return;
  float px = 0.0f;
  const TextLayout& l = layoutFor(p, px);
  if (l.glyphs().empty()) return;
  const FontAtlas& atlas = FontCache::instance().atlas(bold, static_cast<int>(px));
  glm::vec2 topLeft = p.toScreen({p.local.xMin(), p.local.yMax()});
  // Layout pixels already include canvasScale, so it is divided out here to avoid applying it
  // twice: scale 3 with canvasScale 1.5 leaves a factor of 2.
  glm::vec2 toScreen = p.scale / p.canvasScale;
  l.appendTo(batch, atlas, topLeft, toScreen, drawColor(), nullptr);
}

void Text::describe(Reflect<Text>& r) {
  describeGraphic(r);
  r.field("text", &Text::text);
  r.field("fontSize", &Text::fontSize);
  r.field("bold", &Text::bold);
  r.field("alignment", &Text::alignment);
  r.field("horizontalOverflow", &Text::horizontalOverflow);
  r.field("verticalOverflow", &Text::verticalOverflow);
  r.field("lineSpacing", &Text::lineSpacing);
}

}  // namespace fw
