/*
 * Counts each batch and its vertices without using the sizes or drawing anything.
 */
#include "engine/ui/NullUiBackend.h"

#include "engine/ui/UiBatch.h"

namespace fw {

void NullUiBackend::draw(const UiBatch& batch, glm::ivec2 screenPx, glm::ivec2 drawablePx) {
  (void)screenPx;
  (void)drawablePx;
  ++drawCalls_;
  vertices_ += batch.vertices().size();
}

}  // namespace fw
