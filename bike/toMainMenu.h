#pragma once
// Placed in the bicycle kit's riding scenes: Escape (or a phone's Back
// button, SDL's "AC Back" key) goes back to the kit's start scene
// "Zeltra_MainMenu". Checked once per frame. `Load` does the same from a
// button. `scene` names another scene to go to (the showroom goes back to the
// game's menu, "MainMenu").
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class toMainMenu : public Component {
 public:
  static constexpr const char* kMenuScene = "Zeltra_MainMenu";

  std::string scene = kMenuScene;

  void update() override;
  void Load();

  static void describe(Reflect<toMainMenu>& r);
};

}  // namespace fw
