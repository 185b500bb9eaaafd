/*
 * Sends the player to the scene named in a reflected field, either from the keys polled each frame
 * or through the registered Load method, and logs the reason when loading fails.
 */
#include "bike/toMainMenu.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"

namespace fw {

void toMainMenu::update() {
  if (Input::getKeyDown("escape") || Input::getKeyDown("ac back")) Load();
}

void toMainMenu::Load() {
  if (!world()->scenes().loadScene(scene)) {
    Log::error("CONFIG", str(describePath(), ": cannot go to scene \"", scene, "\": ", world()->scenes().lastError()));
  }
}

void toMainMenu::describe(Reflect<toMainMenu>& r) {
  r.field("scene", &toMainMenu::scene);
  r.method("Load", &toMainMenu::Load);
}

}  // namespace fw
