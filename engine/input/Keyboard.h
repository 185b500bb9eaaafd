#pragma once
// The keyboard's keys through a frame, by key code, and key names resolved to
// codes (cached, since the game asks by name every frame).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/PressState.h"

namespace fw {

class Keyboard {
 public:
  void beginFrame();  // clears last frame's down/up edges
  void onKey(KeyCode key, bool down);
  // Lets go of every held key (their up edges show this frame).
  void releaseAll();

  // Null for a key that never went down.
  const PressState* find(KeyCode key) const;
  bool held(KeyCode key) const;
  // The keys that went down this frame.
  std::vector<KeyCode> wentDown() const;

  // The code for an SDL key name ("space", "right shift"); kKeyUnknown when
  // the name is no key.
  KeyCode codeFor(std::string_view keyName) const;

 private:
  std::map<KeyCode, PressState> keys_;
  mutable std::map<std::string, KeyCode, std::less<>> nameCache_;
};

}  // namespace fw
