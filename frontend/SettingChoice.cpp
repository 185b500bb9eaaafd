/*
 * Steps a stored preference through a list of choices and puts each new one into effect. The
 * preference holds a stored value, while the caption and the stepping work on positions in the
 * list: value() turns the first into the second and storedValueAt() goes the other way. A press
 * stores, applies and then rewrites the caption; enabling the button only rewrites the caption.
 */
#include "frontend/SettingChoice.h"

#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualityPreset.h"
#include "engine/render/QualitySettings.h"

namespace fw {

int SettingChoice::storedValueAt(int position) const {
  // A position beyond the end of `values` stands for itself: with values {5}, position 0 gives 5
  // and position 1 gives 1.
  return position >= 0 && position < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(position)]
                                                                     : position;
}

int SettingChoice::value() const {
  const int n = static_cast<int>(choices.size());
  // The fallback goes through storedValueAt() because the preference holds values, not positions:
  // with values {0, 2} and defaultValue 1 it is 2, which the loop finds at position 1.
  const int stored = Prefs::getInt(key, storedValueAt(defaultValue));
  for (int i = 0; i < n; ++i) {
    if (storedValueAt(i) == stored) return i;
  }
  return defaultValue >= 0 && defaultValue < n ? defaultValue : 0;
}

void SettingChoice::onEnable() { show(); }

void SettingChoice::Next() {
  if (choices.empty() || key.empty()) {
    Log::error("CONFIG", str(describePath(), ": a setting needs a key and its choices"));
    return;
  }
  // value() stays within the list, so with three choices position 2 wraps to 0. The check for
  // empty choices above keeps the modulo from dividing by zero.
  const int next = storedValueAt((value() + 1) % static_cast<int>(choices.size()));
  Prefs::setInt(key, next);
  apply(world(), key, next);
  show();
}

void SettingChoice::show() {
  Text* text = caption.get();
  if (text == nullptr || choices.empty()) return;
  text->text = str(title, ": ", choices[static_cast<std::size_t>(value())]);
}

void SettingChoice::apply(World* world, const std::string& key, int value) {
  if (key == PrefKeys::kFullscreen) {
    SdlPlatform* platform = world != nullptr ? world->system<SdlPlatform>() : nullptr;
    // The mode is compared first, so a window already in the wanted mode is not switched again.
    if (platform != nullptr && platform->fullscreen() != (value != 0)) platform->setFullscreen(value != 0);
  } else if (key == PrefKeys::kVsync) {
    if (SdlPlatform* platform = world != nullptr ? world->system<SdlPlatform>() : nullptr)
      platform->setVsync(value != 0);
  } else if (key == PrefKeys::kQuality) {
    QualityPreset::apply(QualityPreset::forLevel(value, QualitySettings::softwareRasterizer));
  }
}

void SettingChoice::describe(Reflect<SettingChoice>& r) {
  r.field("key", &SettingChoice::key);
  r.field("title", &SettingChoice::title);
  r.field("choices", &SettingChoice::choices);
  r.field("values", &SettingChoice::values);
  r.field("defaultValue", &SettingChoice::defaultValue);
  r.field("caption", &SettingChoice::caption);
  r.method("Next", &SettingChoice::Next);
}

}  // namespace fw
