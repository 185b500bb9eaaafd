/*
 * Passes a content's show on to VexaAds, which checks readiness again by id.
 */
#include "sdk/vexa/VexaPlacementContent.h"

#include <utility>

#include "sdk/vexa/VexaAds.h"

namespace fw {

bool VexaPlacementContent::show(std::function<void(VexaShowResult)> onFinished) const {
  return VexaAds::show(placementId_, std::move(onFinished));
}

}  // namespace fw
