/*
 * Keeps a number within its limits, shows it by moving the anchors of a fill and a handle, and
 * changes it from presses and drags. A pointer position becomes a fraction along the slide area,
 * then a value through setNormalizedValue(), which ends in set(), where listeners are told. Reads
 * pass through clampValue() as well, so limits changed later take effect at once.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/PointerEvent.h"

namespace fw {

float Slider::clampValue(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return v;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::value() const { return clampValue(value_); }

bool Slider::set(float v, bool notify) {
  if (std::isnan(v)) {
    Log::warn("UI", str(describePath(), ": slider value NaN ignored"));
    return false;
  }
  // Compared as read, not as stored: with a stored 15 and a maximum of 10, setting 12 changes
  // nothing visible and tells no listener.
  float old = value();
  value_ = clampValue(v);
  // Moves the parts first, so listeners already see the new position.
  updateVisuals();
  if (value_ == old) return false;
  if (notify) onValueChanged.invoke(this, Arg(value_));
  return true;
}

void Slider::setValue(float v) { set(v, true); }

void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
  float range = maxValue - minValue;
  if (range == 0.0f || !std::isfinite(range)) return 0.0f;
  // Swapped limits work because the signs cancel: from 10 to 0, the value 7.5 gives -2.5 / -10 =
  // 0.25.
  return std::clamp((value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) return;
  setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

int Slider::axis() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom ? 1 : 0; }

bool Slider::reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

void Slider::awake() {
  if (!fillRect.get()) {
    if (Transform* t = transform()->find("Fill Area/Fill")) fillRect = t->gameObject()->getComponent<RectTransform>();
  }
  if (!handleRect.get()) {
    if (Transform* t = transform()->find("Handle Slide Area/Handle")) {
      handleRect = t->gameObject()->getComponent<RectTransform>();
    }
  }
}

void Slider::onEnable() {
  dragPointer_.reset();
  updateVisuals();
}

// Repeats the update because limits, direction or part references may change without going through
// set().
void Slider::lateUpdate() { updateVisuals(); }

void Slider::updateVisuals() {
  float t = normalizedValue();
  int a = axis();
  if (RectTransform* fill = fillRect.get()) {
    // Reversed, the fill grows from the far end: t = 0.25 spans 0.75 to 1.
    if (reversed()) {
      fill->anchorMin[a] = 1.0f - t;
      fill->anchorMax[a] = 1.0f;
    } else {
      fill->anchorMin[a] = 0.0f;
      fill->anchorMax[a] = t;
    }
  }
  if (RectTransform* handle = handleRect.get()) {
    float at = reversed() ? 1.0f - t : t;
    handle->anchorMin[a] = at;
    handle->anchorMax[a] = at;
  }
}

// Prefers the handle's parent, since the handle's anchors are fractions of it and pointer and
// handle then share one scale.
RectTransform* Slider::slideArea() const {
  auto parentRect = [](RectTransform* part) -> RectTransform* {
    GameObject* parent = part->gameObject()->parentObject();
    return parent ? parent->getComponent<RectTransform>() : nullptr;
  };
  if (RectTransform* h = handleRect.get()) {
    if (RectTransform* area = parentRect(h)) return area;
  }
  if (RectTransform* f = fillRect.get()) {
    if (RectTransform* area = parentRect(f)) return area;
  }
  return gameObject()->getComponent<RectTransform>();
}

bool Slider::positionToNormalized(glm::vec2 screenPx, float& t) const {
  RectTransform* area = slideArea();
  glm::vec2 local;
  if (area == nullptr || !RectTransform::screenPointToLocalPointInRectangle(area, screenPx, nullptr, local)) {
    return false;
  }
  Rect r = area->rect();
  int a = axis();
  float size = a == 0 ? r.width : r.height;
  if (size <= 0.0f) return false;
  // r.x is the area's lower edge relative to its pivot: with a width of 200, a centred pivot and
  // no grab offset, local x 50 gives 150, so t is 0.75, or 0.25 reversed.
  float along = (a == 0 ? local.x - r.x : local.y - r.y) - grabOffset_;
  t = std::clamp(along / size, 0.0f, 1.0f);
  if (reversed()) t = 1.0f - t;
  return true;
}

void Slider::onPointerDown(const PointerEvent& event) {
  if (!interactable) return;
  dragPointer_ = event.pointerId;
  grabOffset_ = 0.0f;
  // A press on the handle keeps the handle where it is under the finger.
  if (RectTransform* handle = handleRect.get()) {
    if (RectTransform::rectangleContainsScreenPoint(handle, event.position)) {
      RectTransform* area = slideArea();
      glm::vec2 pressLocal, handleLocal;
      Rect hr = handle->screenRect();
      if (area && RectTransform::screenPointToLocalPointInRectangle(area, event.position, nullptr, pressLocal) &&
          RectTransform::screenPointToLocalPointInRectangle(area, hr.center(), nullptr, handleLocal)) {
        // positionToNormalized() subtracts this, so it measures the handle's centre rather than
        // the finger.
        grabOffset_ = axis() == 0 ? pressLocal.x - handleLocal.x : pressLocal.y - handleLocal.y;
      }
    }
  }
  float t = 0.0f;
  if (positionToNormalized(event.position, t)) setNormalizedValue(t);
}

void Slider::onDrag(const PointerEvent& event) {
  if (!interactable || dragPointer_ != event.pointerId) return;
  float t = 0.0f;
  if (positionToNormalized(event.position, t)) setNormalizedValue(t);
}

void Slider::onPointerUp(const PointerEvent& event) {
  // Does not depend on interactable, so a release still ends the drag after the slider was
  // switched off.
  if (dragPointer_ == event.pointerId) dragPointer_.reset();
}

void Slider::describe(Reflect<Slider>& r) {
  r.field("minValue", &Slider::minValue);
  r.field("maxValue", &Slider::maxValue);
  r.field("wholeNumbers", &Slider::wholeNumbers);
  r.field("interactable", &Slider::interactable);
  r.field("direction", &Slider::direction);
  r.field("fillRect", &Slider::fillRect);
  r.field("handleRect", &Slider::handleRect);
  // Bound to the raw field, without clamping or an event; value() limits it when read.
  r.field("value", &Slider::value_);
  r.field("onValueChanged", &Slider::onValueChanged);
  r.method("SetValue", &Slider::setValue);
}

}  // namespace fw
