#pragma once
// A settings button that steps through the values of one stored choice:
// each press takes the next value (0, 1, ... round), stores it under `key`,
// applies it at once and shows "<title>: <choice>" in `caption`.
//
// The choices it knows how to apply:
//   PrefKeys::kFullscreen  the window goes fullscreen on the desktop's
//                          resolution or back (the UI scales from its
//                          1920×1080 reference, so the layout and its aspect
//                          stay; the 3D view takes the new aspect);
//   PrefKeys::kQuality     QualityPreset (shadow size, multisampling,
//                          reflection size);
//   PrefKeys::kVsync       frames wait for the display's refresh or not;
//   PrefKeys::kGhostsOn    read by the next ride;
//   PrefKeys::kControl     the control scheme (0 keyboard and pad, 2 touch),
//                          read by the next ride's touch controls.
// A stored value outside the choices is shown and stepped from as the default.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

namespace fw {

class World;

class SettingChoice : public Component {
 public:
  std::string key;
  std::string title;
  std::vector<std::string> choices;
  // The stored value of each choice; empty: 0, 1, 2, ... in order.
  std::vector<int> values;
  int defaultValue = 0;
  Ref<Text> caption;

  void onEnable() override;
  void Next();

  // The position of the stored value among the choices (the default's when
  // it is none of them).
  int value() const;
  int storedValueAt(int position) const;
  // Puts a stored choice into effect (at start and on every change).
  static void apply(World* world, const std::string& key, int value);

  static void describe(Reflect<SettingChoice>& r);

 private:
  void show();
};

}  // namespace fw
