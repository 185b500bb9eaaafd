#include "frontend/FrontendRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "frontend/AudioPanel.h"
#include "frontend/ButtonClickSound.h"
#include "frontend/LoadMenu.h"
#include "frontend/LoadingAnimation.h"
#include "frontend/LoadingGame.h"

namespace fw {

void registerFrontendComponents() {
  TypeRegistry& r = TypeRegistry::instance();
  r.add<AudioPanel>("AudioPanel");
  r.add<ButtonClickSound>("ButtonClickSound");
  r.add<LoadMenu>("LoadMenu");
  r.add<LoadingGame>("LoadingGame");
  r.add<LoadingAnimation>("LoadingAnimation");
}

}  // namespace fw
