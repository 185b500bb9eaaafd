#pragma once
// The four limb ends an animator's IK pass can pin. Each is the end of a
// two-bone chain: upper arm → lower arm → hand, upper leg → lower leg → foot.
namespace fw {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

inline constexpr int kAvatarIKGoalCount = 4;

}  // namespace fw
