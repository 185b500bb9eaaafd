#include "app/BuildList.h"

namespace fw {

const std::vector<std::string>& BuildList::scenes() {
  static const std::vector<std::string> kScenes = {
      "Splash",                         // 0: consent and splash
      "MainMenu",                       // 1: the front end
      "GamePlay",                       // 2: the ride
      "Zeltra_MainMenu",                // 3: the bicycle kit's start scene
      "Zeltra_bicycle_MTB",             // 4
      "Zeltra_bicycle_FullSuspension",  // 5
      "Zeltra_bicycle_mobile",          // 6
      "TimeTrial",                      // 7: the time trials
  };
  return kScenes;
}

}  // namespace fw
