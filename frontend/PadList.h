#pragma once
// The settings screen's line of connected game controllers: "Gamepads:
// <name>, <name>" or "No gamepad connected", refreshed twice a second, so a
// pad plugged in or pulled out shows while the screen is up. A pad plugged in
// at any time works at once with the bindings of content/input.json (the
// input layer opens it on its hot-plug event).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

namespace fw {

class PadList : public Component {
 public:
  static constexpr double kRefreshSeconds = 0.5;  // real seconds

  Ref<Text> caption;

  void onEnable() override;
  void update() override;

  static void describe(Reflect<PadList>& r);

 private:
  void refresh();
  double nextRefresh_ = 0.0;
};

}  // namespace fw
