/*
 * Sets up and tears down a complete headless game world for a test, with preferences in a
 * temporary folder. The constructor makes its store the current one before the world exists, then
 * adds the input system and the remaining engine systems. Scenes and time then move only through
 * the frame calls made here or on the world itself.
 */
#include "tests/support/TestWorld.h"

#include "app/BuildList.h"
#include "app/ComponentRegistration.h"
#include "app/EngineSystems.h"
#include "engine/core/Transform.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"

namespace fw::test {

TestWorld::TestWorld(double seconds) : frameSeconds(seconds), log(true) {
  registerComponents();
  prefs_ = PrefStore::open(dir_.path());
  PrefStore::setCurrent(prefs_.get());
  world_ = std::make_unique<World>();
  world_->scenes().setBuildList(BuildList::scenes());
  // The game's own input bindings (from the source tree, whatever the content
  // root of a test), fed by the fixture's queue instead of a window.
  InputConfig::LoadResult config = InputConfig::load(std::string(FW_SOURCE_DIR) + "/content/input.json");
  if (!config.ok()) throw std::runtime_error(config.error);
  // The world owns the input system; input_ is only a borrowed pointer to it.
  input_ = static_cast<InputSystem*>(world_->addSystem(std::make_unique<InputSystem>(std::move(*config.config))));
  installEngineSystems(*world_, EngineSystemsOptions{true});
}

TestWorld::~TestWorld() {
  // The world goes first, while its preference store is still open and the temporary folder still
  // exists.
  world_.reset();
  // Leaves the current store alone if another one has been installed since.
  if (PrefStore::current() == prefs_.get()) PrefStore::setCurrent(nullptr);
}

bool TestWorld::loadSceneText(const std::string& json, const std::string& name) {
  if (!world_->scenes().loadSceneFromText(json, name)) return false;
  frame();
  return true;
}

bool TestWorld::loadScene(const std::string& name) {
  if (!world_->scenes().loadScene(name)) return false;
  frame();
  return true;
}

void TestWorld::frame(int count) {
  for (int i = 0; i < count; ++i) world_->frame(frameSeconds);
}

GameObject* TestWorld::findAny(const std::string& path) {
  const auto slash = path.find('/');
  // "Menu/Panel/Ok" finds "Menu" first, then "Panel/Ok" below it; without a slash the whole path
  // is the root's name.
  GameObject* root = find(path.substr(0, slash));
  if (root == nullptr || slash == std::string::npos) return root;
  Transform* found = root->transform()->find(path.substr(slash + 1));
  return found != nullptr ? found->gameObject() : nullptr;
}

void TestWorld::runSeconds(double gameSeconds) { world_->runFor(gameSeconds, frameSeconds); }

void TestWorld::reopenPrefs() {
  // The old store is withdrawn and destroyed before the folder is opened again, so a reference
  // taken from prefs() earlier is no longer valid.
  PrefStore::setCurrent(nullptr);
  prefs_.reset();
  prefs_ = PrefStore::open(dir_.path());
  PrefStore::setCurrent(prefs_.get());
}

}  // namespace fw::test
