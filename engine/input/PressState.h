#pragma once
// One key or button through a frame: held now, went down this frame, went up
// this frame. A press and a release inside one frame leave both edges set.
namespace fw {

struct PressState {
  bool held = false;
  bool down = false;
  bool up = false;

  // True when this changed the held state (a press of a held key is none).
  bool set(bool pressed) {
    if (pressed && !held) {
      held = true;
      down = true;
      return true;
    }
    if (!pressed && held) {
      held = false;
      up = true;
      return true;
    }
    return false;
  }
  void clearEdges() { down = up = false; }
};

}  // namespace fw
