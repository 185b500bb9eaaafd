#pragma once
// Bit flags for Rigidbody::constraints: movement along or rotation about the
// world axes that the physics step must not change. Scene files write the
// integer sum of the flags (the same numbers other engines use).
namespace fw {

struct RigidbodyConstraints {
  static constexpr int kNone = 0;
  static constexpr int kFreezePositionX = 2;
  static constexpr int kFreezePositionY = 4;
  static constexpr int kFreezePositionZ = 8;
  static constexpr int kFreezeRotationX = 16;
  static constexpr int kFreezeRotationY = 32;
  static constexpr int kFreezeRotationZ = 64;
  static constexpr int kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
  static constexpr int kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;
  static constexpr int kFreezeAll = kFreezePosition | kFreezeRotation;
};

}  // namespace fw
