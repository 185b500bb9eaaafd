#pragma once
// The ride's one-line key guide ("Up: pedal    Down: front brake    Left /
// Right: steer ..."), written from the keys the ride's controls have now, so
// a player's own bindings (frontend/ControlBindings.h) show as they ride. A
// control left without a key is left out of the line.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

namespace fw {

class Input;

class ControlsHint : public Component {
 public:
  Ref<Text> caption;  // else the Text on this object

  void onEnable() override;

  // The guide for `input`'s bindings.
  static std::string compose(const Input& input);

  static void describe(Reflect<ControlsHint>& r);
};

}  // namespace fw
