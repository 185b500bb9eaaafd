#pragma once
// Immediate-mode drawing for onGUI: labels, boxes and buttons in window
// pixels measured from the TOP-LEFT corner of the window (y down), drawn on
// top of every canvas just before the frame is shown.
//
//   void onGUI() override {
//     GUIStyle title; title.fontSize = 40;
//     GUI::label(Rect(w / 2.5f, h / 16, 100, 90), "Welcome to", title);
//     if (GUI::button(Rect(20, 20, 160, 48), "Restart")) restart();
//   }
//
// Calls queue commands for the current frame (they may also be made from
// update; the queue is emptied when the next frame begins). Labels wrap to
// the rect's width and clip to it by default (GUIStyle::wordWrap, clipping):
// with clipping only lines that fit entirely are drawn and nothing is drawn
// outside the rect. button answers true in the frame a pointer (mouse or
// finger) that went down inside the rect is released inside it.
// Outside a World with a UI system the calls do nothing (and button answers
// false).
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/GUIStyle.h"
#include "engine/ui/Rect.h"

namespace fw {

class GUI {
 public:
  struct Command {
    enum class Kind { Box, Label, Button };
    Kind kind = Kind::Label;
    Rect rect;  // top-left origin, window pixels
    std::string text;
    GUIStyle style;
    Color fill = Color::clear();  // background (boxes and buttons)
  };

  static void label(const Rect& rect, const std::string& text, const GUIStyle& style = GUIStyle());
  static void box(const Rect& rect, const std::string& text = std::string(), const GUIStyle& style = boxStyle());
  static bool button(const Rect& rect, const std::string& text, const GUIStyle& style = buttonStyle());

  // White text centred in a dark translucent box.
  static GUIStyle boxStyle();
  static GUIStyle buttonStyle();

  // Window size in pixels (what the rects are measured against).
  static float screenWidth();
  static float screenHeight();
};

}  // namespace fw
