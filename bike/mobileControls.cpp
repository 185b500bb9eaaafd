/*
 * Turns pointer events into stick deflections and held buttons, then publishes them through the
 * hub's touch record. The handlers change only local state (two vectors, the knobs and the pointer
 * ids holding each control), and writeHub rebuilds the whole record from that state before
 * merging. Start must have run first, since it finds the hub that writeHub dereferences.
 */
#include "bike/mobileControls.h"

#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace fw {

namespace {

// The knob: the Image on the first child of `background`, or null (logged).
Image* firstChildImage(Image* background, std::string_view field) {
  // With no background there is no object path to print, so the warning names the field instead.
  if (background == nullptr) {
    Log::warn("CONTROLS", str("mobileControls: ", field, " is not set; that stick is off"));
    return nullptr;
  }
  Transform* t = background->transform();
  if (t->childCount() == 0) {
    Log::warn("CONTROLS", str("mobileControls: ", background->gameObject()->path(),
                              " has no child holding the knob image; the knob does not move"));
    return nullptr;
  }
  // A null result costs only the moving knob: placeKnob skips null and the stick still steers.
  Image* knob = t->child(0)->gameObject()->getComponent<Image>();
  if (knob == nullptr) {
    Log::warn("CONTROLS", str("mobileControls: the first child of ", background->gameObject()->path(),
                              " has no Image; the knob does not move"));
  }
  return knob;
}

}  // namespace

void mobileControls::start() {
  ctrlHub = GameObject::find("gameScenario");
  outsideControls = ctrlHub->getComponent<controlHub>();
  joystickImg = firstChildImage(bgImgJoyRight.get(), "bgImgJoyRight");
  joystickImgLeft = firstChildImage(bgImgJoyLeft.get(), "bgImgJoyLeft");
  // Raised last, once the hub lookup is done, and also when a background or knob is missing, so
  // the remaining controls keep working.
  ready_ = true;
}

void mobileControls::onDisable() {
  // Releases can no longer reach a disabled component: let go of everything.
  inputVector = inputVectorLeft = glm::vec3(0.0f);
  placeKnob(joystickImg.get(), glm::vec2(0.0f));
  placeKnob(joystickImgLeft.get(), glm::vec2(0.0f));
  rightPointer_.reset();
  leftPointer_.reset();
  for (auto& holders : buttonPointers_) holders.clear();
  // The hub may be gone or not yet found at this point, hence the check. Merging the cleared
  // record removes only the touch share; keyboard and assist input carries on.
  if (controlHub* hub = outsideControls.get()) {
    hub->touch = ControlInputs{};
    hub->merge();
  }
}

void mobileControls::placeKnob(Image* knob, glm::vec2 anchored) {
  if (knob == nullptr) return;
  if (RectTransform* rt = knob->getComponent<RectTransform>()) rt->anchoredPosition = anchored;
}

// The vector and knob change only after every check has passed, so a false return leaves the last
// deflection in place.
bool mobileControls::moveStick(Image* background, Image* knob, glm::vec3& vector, bool& zeroSizeReported,
                               const PointerEvent& event) {
  if (background == nullptr) return false;
  RectTransform* rt = background->getComponent<RectTransform>();
  glm::vec2 local{0.0f};
  if (!RectTransform::screenPointToLocalPointInRectangle(rt, event.position, nullptr, local)) return false;
  const Rect rect = rt->rect();
  // A background without a positive size cannot be divided by: that stick is off.
  if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) {
    // Drag events repeat while a finger moves, so each stick reports this only once.
    if (!zeroSizeReported) {
      zeroSizeReported = true;
      Log::warn("CONTROLS", str("mobileControls: stick background ", background->gameObject()->path(), " has no size (",
                                rect.width, " x ", rect.height, "); the stick is off"));
    }
    return false;
  }
  // Relative to the lower-right pivot, lx runs -1..0 and ly 0..1 across the rect.
  const float lx = local.x / rect.width;
  const float ly = local.y / rect.height;
  // On a 200 x 200 background, local (-50, 150) gives lx -0.25 and ly 0.75, hence (0.5, 0, 0.5)
  // and a knob at (50, 50).
  vector = glm::vec3(2.0f * lx + 1.0f, 0.0f, 2.0f * ly - 1.0f);
  const float length = std::sqrt(vector.x * vector.x + vector.z * vector.z);
  // Limits the deflection to a unit circle: the top right corner gives (1, 0, 1), length 1.41, and
  // becomes about (0.71, 0, 0.71).
  if (length > 1.0f) vector /= length;
  placeKnob(knob, glm::vec2(vector.x * rect.width / 2.0f, vector.z * rect.height / 2.0f));
  return true;
}

void mobileControls::onDrag(const PointerEvent& event) {
  if (!ready_) return;
  const int halfWidth = static_cast<int>(Canvas::screenSize().x) / 2;
  const glm::vec2 p = event.position;
  bool moved = false;
  // Position alone picks the stick, and a pointer exactly on the dividing column moves neither.
  // The latest pointer to move a stick becomes its holder, so lifting an earlier one no longer
  // centres it.
  if (p.x > static_cast<float>(halfWidth) &&
      moveStick(bgImgJoyRight.get(), joystickImg.get(), inputVector, rightZeroReported_, event)) {
    rightPointer_ = event.pointerId;
    moved = true;
  }
  if (p.x < static_cast<float>(halfWidth) && p.y < kLeftStickMaxY &&
      moveStick(bgImgJoyLeft.get(), joystickImgLeft.get(), inputVectorLeft, leftZeroReported_, event)) {
    leftPointer_ = event.pointerId;
    moved = true;
  }
  if (moved) writeHub();
}

void mobileControls::onPointerDown(const PointerEvent& event) {
  if (!ready_) return;
  const std::string& name = event.targetName;
  if (name == "Stick") {
    onDrag(event);
    return;
  }
  int button = -1;
  if (name == "Button_X") button = kRearBrake;
  if (name == "Button_R") button = kRestart;
  if (name == "Button_Rf") button = kFullRestart;
  if (name == "Button_rev") button = kReverse;
  if (button < 0) return;
  // A set lets several fingers hold one button; it stays on until the last of them lifts.
  buttonPointers_[static_cast<std::size_t>(button)].insert(event.pointerId);
  writeHub();
}

// Releases are matched by pointer id, not by target name, so a finger that slid off its button
// still lets go of it.
void mobileControls::onPointerUp(const PointerEvent& event) {
  if (!ready_) return;
  const int id = event.pointerId;
  if (rightPointer_ == id) {
    rightPointer_.reset();
    inputVector = glm::vec3(0.0f);
    placeKnob(joystickImg.get(), glm::vec2(0.0f));
  }
  if (leftPointer_ == id) {
    leftPointer_.reset();
    inputVectorLeft = glm::vec3(0.0f);
    placeKnob(joystickImgLeft.get(), glm::vec2(0.0f));
  }
  // Erasing an id that a set does not contain does nothing, so every button can be swept without
  // checking.
  for (auto& holders : buttonPointers_) holders.erase(id);
  writeHub();
}

void mobileControls::writeHub() {
  controlHub& hub = *outsideControls;
  ControlInputs& in = hub.touch;
  in.Vertical = inputVector.z;
  in.Horizontal = inputVector.x;
  in.VerticalMassShift = inputVectorLeft.z;
  in.HorizontalMassShift = inputVectorLeft.x;
  in.rearBrakeOn = !buttonPointers_[kRearBrake].empty();
  in.restartBike = !buttonPointers_[kRestart].empty();
  in.fullRestartBike = !buttonPointers_[kFullRestart].empty();
  in.reverse = !buttonPointers_[kReverse].empty();
  hub.merge();
}

void mobileControls::describe(Reflect<mobileControls>& r) {
  r.field("bgImgJoyRight", &mobileControls::bgImgJoyRight);
  r.field("bgImgJoyLeft", &mobileControls::bgImgJoyLeft);
  r.field("joystickImg", &mobileControls::joystickImg);
  r.field("joystickImgLeft", &mobileControls::joystickImgLeft);
  r.field("inputVector", &mobileControls::inputVector);
  r.field("inputVectorLeft", &mobileControls::inputVectorLeft);
  r.field("ctrlHub", &mobileControls::ctrlHub);
  r.field("outsideControls", &mobileControls::outsideControls);
}

}  // namespace fw
