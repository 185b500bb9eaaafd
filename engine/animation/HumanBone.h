#pragma once
// Humanoid bone names an animator maps to its skeleton's paths (the
// controller's "avatar" section), used by getBoneTransform, IK and look-at.
#include <optional>
#include <string_view>

namespace fw {

enum class HumanBone {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftEye,
  RightEye,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  LeftToes,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  RightToes,
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::RightToes) + 1;

const char* humanBoneName(HumanBone bone);
std::optional<HumanBone> humanBoneFromName(std::string_view name);

}  // namespace fw
