/*
 * Turns immediate-mode calls into commands on the current UI system's queue. No state is kept per
 * widget: button decides its answer and its fill from this frame's pointers, including where each
 * press began, during the call itself.
 */
#include "engine/ui/GUI.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {

constexpr Color kBoxFill{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kButtonFill{0.22f, 0.24f, 0.28f, 0.92f};
constexpr Color kButtonHover{0.32f, 0.35f, 0.40f, 0.95f};
constexpr Color kButtonPressed{0.14f, 0.15f, 0.18f, 0.95f};

// A top-left rect as a bottom-left one (the pointers' coordinates).
Rect toBottomLeft(const Rect& r) { return Rect(r.x, Canvas::screenSize().y - r.y - r.height, r.width, r.height); }

void queue(GUI::Command command) {
  // Without a current UI system the command is dropped.
  if (UiSystem* ui = UiSystem::current()) ui->queueGui(std::move(command));
}

}  // namespace

GUIStyle GUI::boxStyle() {
  GUIStyle s;
  s.alignment = TextAnchor::UpperCenter;
  return s;
}

GUIStyle GUI::buttonStyle() {
  GUIStyle s;
  s.alignment = TextAnchor::MiddleCenter;
  return s;
}

float GUI::screenWidth() { return Canvas::screenSize().x; }

float GUI::screenHeight() { return Canvas::screenSize().y; }

void GUI::label(const Rect& rect, const std::string& text, const GUIStyle& style) {
  queue(Command{Command::Kind::Label, rect, text, style, Color::clear()});
}

void GUI::box(const Rect& rect, const std::string& text, const GUIStyle& style) {
  queue(Command{Command::Kind::Box, rect, text, style, kBoxFill});
}

bool GUI::button(const Rect& rect, const std::string& text, const GUIStyle& style) {
  UiSystem* ui = UiSystem::current();
  Input* input = Input::current();
  if (ui == nullptr) return false;
  // In a 720 px high window, a rect at y 20 with height 48 becomes y 652 (720 - 20 - 48). Only the
  // hit test uses this; the queued command keeps the top-left rect.
  Rect area = toBottomLeft(rect);
  bool clicked = false;
  bool pressed = false;
  // Without input the button is still drawn, but cannot be clicked.
  if (input != nullptr) {
    for (const Input::Pointer& p : input->pointers()) {
      bool pressedInside = area.contains(p.pressPosition);
      // Both ends must lie inside, so dragging in from outside or releasing outside is no click.
      if (p.released && pressedInside && area.contains(p.position)) clicked = true;
      if (p.held && pressedInside && area.contains(p.position)) pressed = true;
    }
  }
  bool hover = ui->mouseHovering() && area.contains(ui->mousePosition());
  // Pressed wins over hover, since a held mouse button usually means both.
  Color fill = pressed ? kButtonPressed : hover ? kButtonHover : kButtonFill;
  ui->queueGui(Command{Command::Kind::Button, rect, text, style, fill});
  return clicked;
}

}  // namespace fw
