#pragma once
// How an immediate-mode GUI label, box or button draws its text.
#include "engine/math/Color.h"
#include "engine/ui/TextAnchor.h"

namespace fw {

struct GUIStyle {
  static constexpr int kDefaultFontSize = 16;

  int fontSize = 0;  // pixels (em size); 0 means kDefaultFontSize
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;  // break lines at the rect's width
  bool clipping = true;  // show only whole lines that fit, and nothing outside the rect
  bool bold = false;

  int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
};

}  // namespace fw
