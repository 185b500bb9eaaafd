/*
 * Keeps one 32-bit mask per layer and writes both halves of a pair together, so a lookup gives the
 * same answer in either order.
 */
#include "engine/physics/LayerMatrix.h"

#include <cstddef>

#include "engine/core/Log.h"

namespace fw {

bool LayerMatrix::collide(int a, int b) const {
  if (!valid(a, b)) return true;
  return (ignoreMask_[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

bool LayerMatrix::ignored(int a, int b) const {
  if (!valid(a, b)) return false;
  return !collide(a, b);
}

bool LayerMatrix::setIgnored(int a, int b, bool ignore) {
  if (!valid(a, b)) {
    Log::error("CONFIG", str("ignoreLayerCollision: layers ", a, " and ", b, " must be 0..31"));
    return false;
  }
  if (ignored(a, b) == ignore) return false;
  auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  if (ignore) {
    // Layers 3 and 5 set bit 5 in mask 3 and bit 3 in mask 5; a layer paired with itself sets one
    // bit twice.
    ignoreMask_[ua] |= 1u << b;
    ignoreMask_[ub] |= 1u << a;
  } else {
    ignoreMask_[ua] &= ~(1u << b);
    ignoreMask_[ub] &= ~(1u << a);
  }
  return true;
}

}  // namespace fw
