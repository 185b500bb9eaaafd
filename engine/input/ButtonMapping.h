#pragma once
// The named buttons of an InputConfig, composed once per frame from their
// keys, mouse buttons, pad buttons and pad axes past a threshold.
//
// A button is held while any binding is; it goes down only when it was not
// held the frame before, so a second key on the same button is no new press,
// while a tap that began and ended within one frame still counts once (down
// and up in that frame).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputConfig.h"
#include "engine/input/PressState.h"

namespace fw {

class Gamepads;
class Keyboard;
class Mouse;

class ButtonMapping {
 public:
  // `config` must outlive the mapping.
  explicit ButtonMapping(const InputConfig& config);

  void beginFrame();  // clears last frame's edges
  void update(const Keyboard& keys, const Mouse& mouse, const Gamepads& pads);

  // Null for a name the configuration does not have.
  const PressState* find(std::string_view name) const;
  bool has(std::string_view name) const { return index_.find(name) != index_.end(); }

 private:
  // Held by any binding now; `pressedNow` also when a binding went down this frame.
  static bool bindingHeld(const InputConfig::Button& button, const Keyboard& keys, const Mouse& mouse,
                          const Gamepads& pads, bool& pressedNow);

  const InputConfig& config_;
  std::map<std::string, int, std::less<>> index_;
  std::vector<PressState> states_;
};

}  // namespace fw
