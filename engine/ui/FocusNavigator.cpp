/*
 * Turns presses of named inputs into moves of one focus among the buttons and sliders below an
 * object. The set of controls is gathered afresh from the hierarchy at each use, so nothing
 * registers with the navigator. setFocus keeps the button's highlight, the stored reference and
 * the frame in step. Each update settles the input mode, picks or repairs the focus, lets a
 * hovering pointer claim it, and acts on keys last, so a key works on a control that was just
 * checked.
 */
#include "engine/ui/FocusNavigator.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {

// How much a control off to the side counts against it, per pixel, compared
// with a pixel along the direction of the move.
constexpr float kSidewaysWeight = 2.5f;

// An object carrying both a Button and a Slider is judged by the Button alone.
bool controlReady(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  if (const Button* b = object.getComponent<Button>()) return b->interactable && b->isActiveAndEnabled();
  if (const Slider* s = object.getComponent<Slider>()) return s->interactable && s->isActiveAndEnabled();
  return false;
}

// On false, centre is left unwritten, so callers must test the result first. A rect at x 100 with
// width 40 gives 120.
bool centreOf(const GameObject* object, glm::vec2& centre) {
  RectTransform::Placement p;
  if (!RectTransform::placementOf(object, p)) return false;
  const Rect r = p.screenRect();
  centre = glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  return true;
}

}  // namespace

// An empty name means no binding. hasButton is asked first, so a name the input setup lacks counts
// as not pressed.
bool FocusNavigator::wentDown(const std::string& inputName) {
  if (inputName.empty()) return false;
  Input* input = Input::current();
  return input != nullptr && input->hasButton(inputName) && input->buttonWentDown(inputName);
}

std::vector<GameObject*> FocusNavigator::controls() const {
  std::vector<GameObject*> out;
  if (!gameObject()) return out;
  // Depth first, not entering the objects of nested navigators.
  std::vector<Transform*> stack{transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* o = t->gameObject();
    // The navigator's own object skips these tests, since its own FocusNavigator would end the
    // walk at once. It is never listed as a control itself.
    if (t != transform()) {
      // Skipping here also drops the whole subtree, because the children are pushed only further
      // down.
      if (!o->activeInHierarchy()) continue;
      if (o->getComponent<FocusNavigator>() != nullptr) continue;
      if (controlReady(*o)) out.push_back(o);
    }
    // Pushed last to first so that the first child is popped first. Callers rely on this hierarchy
    // order when they take front() as the first control.
    for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->child(i));
  }
  return out;
}

bool FocusNavigator::yielding() const {
  // The test against this keeps a navigator from yielding to itself if the search returns it too.
  for (FocusNavigator* n : gameObject()->getComponentsInChildren<FocusNavigator>()) {
    if (n != this && n->isActiveAndEnabled()) return true;
  }
  return false;
}

bool FocusNavigator::isControl(const GameObject* object) const {
  if (object == nullptr) return false;
  for (GameObject* c : controls())
    if (c == object) return true;
  return false;
}

// Takes the highlight off the old button before lighting the new one. A Slider gets no such flag,
// so only the frame marks it. Asking for the control already focused does nothing, not even a new
// frame placement.
void FocusNavigator::setFocus(GameObject* control) {
  GameObject* old = focused_.get();
  if (old == control) return;
  if (old != nullptr) {
    if (Button* b = old->getComponent<Button>()) b->setFocused(false);
  }
  focused_ = control != nullptr ? Ref<GameObject>(control) : Ref<GameObject>();
  if (control != nullptr) {
    if (Button* b = control->getComponent<Button>()) b->setFocused(true);
  }
  placeFrame();
}

void FocusNavigator::placeFrame() {
  RectTransform* frame = focusFrame.get();
  if (frame == nullptr) return;
  GameObject* target = focused_.get();
  GameObject* frameObject = frame->gameObject();
  if (target == nullptr) {
    frameObject->setActive(false);
    return;
  }
  // Reparenting under the control draws the frame over it (children draw
  // after their parent); toggling it re-registers its graphics in that order.
  frameObject->setActive(false);
  frame->transform()->setParent(target->transform(), false);
  frame->anchorMin = glm::vec2(0.0f);
  frame->anchorMax = glm::vec2(1.0f);
  frame->pivot = glm::vec2(0.5f);
  frame->anchoredPosition = glm::vec2(0.0f);
  // With the anchors at the corners, sizeDelta is what the frame has beyond the control's size. A
  // padding of 10 adds 20 to width and height, 10 on each side thanks to the centred pivot.
  frame->sizeDelta = glm::vec2(2.0f * framePadding);
  frameObject->setActive(true);
}

void FocusNavigator::focus(GameObject* control) {
  if (isControl(control)) setFocus(control);
}

bool FocusNavigator::move(glm::vec2 direction) {
  const std::vector<GameObject*> all = controls();
  GameObject* from = focused_.get();
  glm::vec2 origin;
  // With no focus, or one that has no place on screen, there is no origin to measure from: any
  // direction then selects the first control.
  if (from == nullptr || !centreOf(from, origin)) {
    if (all.empty()) return false;
    setFocus(all.front());
    return true;
  }
  // Unit length makes the two distances below come out in pixels. The direction must not be zero,
  // which has no unit vector.
  const glm::vec2 dir = glm::normalize(direction);
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (GameObject* c : all) {
    glm::vec2 centre;
    if (c == from || !centreOf(c, centre)) continue;
    const glm::vec2 d = centre - origin;
    const float along = glm::dot(d, dir);
    if (along <= 1.0f) continue;  // pixels: not that way
    // The absolute 2D cross product with a unit vector is the distance from the line of the move.
    const float sideways = std::fabs(d.x * dir.y - d.y * dir.x);
    // A control 100 pixels straight ahead scores 100; one 60 ahead and 20 aside scores 60 + 2.5 *
    // 20 = 110 and loses. On equal scores the earlier control in hierarchy order stays.
    const float score = along + kSidewaysWeight * sideways;
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  if (best == nullptr) return false;
  setFocus(best);
  return true;
}

// True means the key was used up, so the caller must not move the focus as well. A vertical slider
// returns false and lets left and right move away from it.
bool FocusNavigator::stepSlider(float sign) {
  GameObject* f = focused_.get();
  Slider* slider = f != nullptr ? f->getComponent<Slider>() : nullptr;
  if (slider == nullptr) return false;
  const bool horizontal =
      slider->direction == Slider::Direction::LeftToRight || slider->direction == Slider::Direction::RightToLeft;
  if (!horizontal) return false;
  // Makes the keys follow the screen: on a RightToLeft slider the left key gives -1 * -1 * 0.1, a
  // rise of 0.1.
  const float reversed = slider->direction == Slider::Direction::RightToLeft ? -1.0f : 1.0f;
  slider->setNormalizedValue(slider->normalizedValue() + sign * reversed * sliderStep);
  return true;
}

void FocusNavigator::submit() {
  GameObject* f = focused_.get();
  if (f == nullptr) return;
  if (Button* b = f->getComponent<Button>()) b->press();
}

void FocusNavigator::cancel() { onCancel.invoke(this); }

void FocusNavigator::onEnable() {
  // The controls below may not be enabled yet while this object activates:
  // the first focus is chosen on the first update.
  focused_ = Ref<GameObject>();
  pendingFirst_ = true;
}

void FocusNavigator::onDisable() {
  if (GameObject* f = focused_.get()) {
    if (Button* b = f->getComponent<Button>()) b->setFocused(false);
  }
  focused_ = Ref<GameObject>();
}

void FocusNavigator::noteInputMode() {
  const Input* input = Input::current();
  if (input == nullptr) return;
  bool pointer = input->mouseDelta() != glm::vec2(0.0f);
  for (const Input::Pointer& p : input->pointers()) pointer = pointer || p.pressed;
  for (int b = 0; b < Input::kMouseButtons; ++b) pointer = pointer || input->mouseWentDown(b);
  const bool pad = !input->padButtonsWentDown().empty() || !input->padAxesPushed().empty();
  bool keys = false;
  // cancelInput and backInput are not in this list, so a key bound to them does not change the
  // mode.
  for (const std::string* name : {&upInput, &downInput, &leftInput, &rightInput, &submitInput})
    keys = keys || wentDown(*name);
  if (!pad && !keys && !pointer) return;
  // Pad or keys win when the pointer was used in the same frame.
  const bool followPointer = !(pad || keys);
  if (UiSystem* ui = UiSystem::of(world())) ui->setFocusFollowsPointer(followPointer);
  pointerMode_ = followPointer;
}

bool FocusNavigator::pointerMode() const {
  const UiSystem* ui = UiSystem::of(world());
  return ui != nullptr ? ui->focusFollowsPointer() : pointerMode_;
}

void FocusNavigator::update() {
  // Returning this early leaves pendingFirst_ set, so a first focus still due is chosen once the
  // nested navigator is gone.
  if (yielding()) return;
  // With holdUntil_ at 120, frame 120 is still held and 121 is not. Only the keys wait: mode,
  // focus repair and hover go on below.
  const bool held = Time::frameCount() <= holdUntil_;
  noteInputMode();
  if (pendingFirst_) {
    pendingFirst_ = false;
    GameObject* first = firstSelected.get();
    if (first == nullptr || !isControl(first)) {
      const std::vector<GameObject*> all = controls();
      first = all.empty() ? nullptr : all.front();
    }
    setFocus(first);
    return;  // keys of the frame that showed the screen belong to the screen before
  }
  GameObject* f = focused_.get();
  // isControl also catches a control that is still usable but has been moved out of this hierarchy
  // or under a nested navigator.
  if (f == nullptr || !controlReady(*f) || !isControl(f)) {
    if (f != nullptr) {
      if (Button* b = f->getComponent<Button>()) b->setFocused(false);
    }
    focused_ = Ref<GameObject>();
    const std::vector<GameObject*> all = controls();
    setFocus(all.empty() ? nullptr : all.front());
  }
  for (GameObject* c : pointerMode() ? controls() : std::vector<GameObject*>{}) {
    const Button* b = c->getComponent<Button>();
    if (b != nullptr && b->isHovered() && c != focused_.get()) {
      setFocus(c);
      break;
    }
  }
  if (held) return;
  if (wentDown(upInput)) move({0.0f, 1.0f});
  if (wentDown(downInput)) move({0.0f, -1.0f});
  // The slider is offered the key first; the focus moves only if it declines.
  if (wentDown(leftInput) && !stepSlider(-1.0f)) move({-1.0f, 0.0f});
  if (wentDown(rightInput) && !stepSlider(1.0f)) move({1.0f, 0.0f});
  // Runs after the moves, so a frame with both presses the newly focused button.
  if (wentDown(submitInput)) submit();
  if (wentDown(cancelInput) || wentDown(backInput)) cancel();
}

void FocusNavigator::describe(Reflect<FocusNavigator>& r) {
  r.field("upInput", &FocusNavigator::upInput);
  r.field("downInput", &FocusNavigator::downInput);
  r.field("leftInput", &FocusNavigator::leftInput);
  r.field("rightInput", &FocusNavigator::rightInput);
  r.field("submitInput", &FocusNavigator::submitInput);
  r.field("cancelInput", &FocusNavigator::cancelInput);
  r.field("backInput", &FocusNavigator::backInput);
  r.field("firstSelected", &FocusNavigator::firstSelected);
  r.field("focusFrame", &FocusNavigator::focusFrame);
  r.field("framePadding", &FocusNavigator::framePadding);
  r.field("sliderStep", &FocusNavigator::sliderStep);
  r.field("onCancel", &FocusNavigator::onCancel);
  r.method("Submit", &FocusNavigator::submit);
  r.method("Cancel", &FocusNavigator::cancel);
}

}  // namespace fw
