/*
 * Draws one line of replay help in a box near the top of the screen while the world's recorder is
 * playing.
 */
#include "ride/ReplayBadge.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/ui/GUI.h"
#include "ride/RideRecorder.h"

namespace fw {

std::string ReplayBadge::line(bool watching, double speed) {
  if (watching) return "Replay of your best ride   Esc: back to the menu";
  char text[96];
  std::snprintf(text, sizeof text, "Replay %gx   Tab pause   - + speed   Esc end", speed);
  return text;
}

void ReplayBadge::onGUI() {
  const RideRecorder* recorder = RideRecorder::of(world());
  if (recorder == nullptr || !recorder->playing()) return;
  GUIStyle style;
  style.fontSize = 26;
  const float w = GUI::screenWidth();
  // Half of 660 is taken from the centre: on a screen 1920 wide the box runs from 630 to 1290.
  GUI::box(Rect(w * 0.5f - 330.0f, GUI::screenHeight() * 0.16f, 660.0f, 44.0f),
           line(recorder->watching(), recorder->viewerSpeed()), style);
}

}  // namespace fw
