/*
 * Runs a menu in which the player picks a bicycle by clicking an object in the scene. Each frame
 * update() sways the camera and a device model, then turns a mouse press into a ray whose hit
 * object's name selects the scene to load. onGUI() draws the text labels separately and shares no
 * state with the clicks.
 */
#include "bike/startScript.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/GUI.h"
#include "engine/ui/TextLayout.h"

namespace fw {

namespace {

constexpr const char* kTag = "MENU";

// Width and height in pixels of `text` on one line at `fontSize`.
glm::vec2 textExtent(const std::string& text, int fontSize) {
  TextLayoutSettings s;
  s.pixelSize = static_cast<float>(fontSize);
  s.wrap = false;
  s.dropOverflowLines = false;
  const TextLayout layout = TextLayout::build(FontCache::instance().font(false), text, s);
  return {layout.naturalWidth(), layout.ascent() + layout.descent()};
}

MenuLabel makeLabel(const std::string& text, int fontSize, float x, float y) {
  MenuLabel label;
  label.text = text;
  label.style.fontSize = fontSize;
  label.style.color = Color::white();
  const glm::vec2 extent = textExtent(text, fontSize);
  // Rounding up and adding the margin keeps a fractional text width from making the rectangle
  // narrower than its text.
  label.rect =
      Rect(x, y, std::ceil(extent.x) + startScript::kLabelMargin, std::ceil(extent.y) + startScript::kLabelMargin);
  return label;
}

}  // namespace

std::vector<MenuLabel> startScript::titleLabels(float screenWidth, float screenHeight) {
  // Rows are measured in whole pixels (integer division) for the top two
  // labels, as the layout was designed; the prompt row is a plain division.
  const int rows = static_cast<int>(screenHeight);
  // At 1920 × 1080 the first label sits at x 768 and y 67 (1080 / 16 = 67.5, cut to 67), and the
  // prompt at y of about 981.8.
  return {
      makeLabel("Welcome to", 40, screenWidth / 2.5f, static_cast<float>(rows / 16)),
      makeLabel("ZELTRA", 40, screenWidth / 2.8f, static_cast<float>(rows / 6)),
      makeLabel("Choose your bicycle", 30, screenWidth / 2.6f, screenHeight / 1.1f),
  };
}

std::string startScript::sceneForSelector(const std::string& objectName) {
  if (objectName == "dirtBike_Selector") return "Zeltra_bicycle_MTB";
  if (objectName == "fullSuspBikeSelector") return "Zeltra_bicycle_FullSuspension";
  if (objectName == "mobDevice_Selector") return "Zeltra_bicycle_mobile";
  // An empty name tells handleClick() that the object is not a selector.
  return {};
}

// Inside the first yaw band the rate turns negative, inside the second positive, and outside both
// it is kept, so the swing carries on. At exactly kTurnBackMax both tests hold and the second one
// wins.
float startScript::swayRate(float yaw, float rate, float magnitude) {
  if (yaw >= kTurnBackMin && yaw <= kTurnBackMax) rate = -magnitude;
  if (yaw >= kTurnBackMax && yaw <= kTurnOnMax) rate = magnitude;
  return rate;
}

// rate and warned are references to the caller's fields, so each swaying object keeps its own
// direction and its own one-time warning.
void startScript::sway(Transform* object, float& rate, float magnitude, const char* field, bool& warned) {
  if (object == nullptr) {
    if (!warned) {
      warned = true;
      Log::warn(kTag, str(describePath(), ": ", field, " is not set; it does not sway"));
    }
    return;
  }
  object->rotate(glm::vec3(0.0f, rate * Time::deltaTime(), 0.0f));
  // The yaw is read after the turn, so a new direction takes effect on the next frame.
  rate = swayRate(object->eulerAngles().y, rate, magnitude);
}

void startScript::update() {
  sway(menuCam.get(), camShift, kCamRate, "menuCam", warnedCam_);
  sway(mobileDevice.get(), devShift, kDevRate, "mobileDevice", warnedDevice_);
  if (Input::getMouseButtonDown(0)) handleClick();
}

void startScript::handleClick() {
  Camera* camera = Camera::main();
  if (camera == nullptr) {
    if (!warnedNoCamera_) {
      warnedNoCamera_ = true;
      Log::warn(kTag, str(describePath(), ": no main camera to cast the click from"));
    }
    return;
  }
  const glm::vec2 pointer = Input::mousePosition();
  const Ray ray = camera->screenPointToRay(glm::vec3(pointer, 0.0f));
  RaycastHit hit;
  if (!Physics::raycast(ray.origin, ray.direction, hit)) return;
  Collider* collider = hit.collider.get();
  if (collider == nullptr) return;
  const std::string scene = sceneForSelector(collider->gameObject()->name());
  // A click on scenery ends here without a message.
  if (scene.empty()) return;
  Log::info(kTag, str("loading \"", scene, "\""));
  world()->scenes().loadScene(scene);
}

void startScript::onGUI() {
  // The labels are rebuilt on each call, so they follow a change of screen size.
  for (const MenuLabel& label : titleLabels(GUI::screenWidth(), GUI::screenHeight())) {
    GUI::label(label.rect, label.text, label.style);
  }
}

void startScript::describe(Reflect<startScript>& r) {
  r.field("camShift", &startScript::camShift);
  r.field("devShift", &startScript::devShift);
  r.field("menuCam", &startScript::menuCam);
  r.field("mobileDevice", &startScript::mobileDevice);
}

}  // namespace fw
