/*
 * Registers the video component under the name "VideoPlayer" in the shared type registry.
 */
#include "engine/video/VideoRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "engine/video/VideoPlayer.h"

namespace fw {

void registerVideoComponents() { TypeRegistry::instance().add<VideoPlayer>("VideoPlayer"); }

}  // namespace fw
