/*
 * Sets game time to the pause scale whenever it is enabled.
 */
#include "ride/OpeningPause.h"

#include "engine/core/Time.h"
#include "ride/GameManager.h"

namespace fw {

void OpeningPause::onEnable() { Time::setTimeScale(GameManager::kPausedTimeScale); }

}  // namespace fw
