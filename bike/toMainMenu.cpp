#include "bike/toMainMenu.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"

namespace fw {

void toMainMenu::update() {
  if (Input::getKeyDown("escape") || Input::getKeyDown("ac back")) Load();
}

void toMainMenu::Load() { world()->scenes().loadScene(kMenuScene); }

void toMainMenu::describe(Reflect<toMainMenu>& r) { r.method("Load", &toMainMenu::Load); }

}  // namespace fw
