#pragma once
// The settings screen's window size button: each press takes the next of
// the display's modes (largest first, round), sizes the window to it (when
// it is a window; fullscreen keeps the desktop's size and the choice waits),
// stores it as PrefKeys::kWindowSize ("1600x900") and shows "Size: 1600x900".
// The UI scales from its 1920×1080 reference, so its layout and aspect stay.
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

namespace fw {

class WindowSizeChoice : public Component {
 public:
  Ref<Text> caption;

  void onEnable() override;
  void Next();

  // "1600x900" → (1600, 900); nothing for text that is not two sizes of 1..16384.
  static std::optional<glm::ivec2> parse(std::string_view text);

  static void describe(Reflect<WindowSizeChoice>& r);

 private:
  void show(glm::ivec2 size);
};

}  // namespace fw
