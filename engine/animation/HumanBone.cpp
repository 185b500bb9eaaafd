/*
 * Converts humanoid bones to names and back through one table, whose order must match the
 * HumanBone enum because the enum value is the index.
 */
#include "engine/animation/HumanBone.h"

namespace fw {

namespace {
constexpr const char* kNames[kHumanBoneCount] = {
    "Hips",          "Spine",         "Chest",         "Neck",         "Head",         "LeftEye",
    "RightEye",      "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm", "LeftHand",     "RightShoulder",
    "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",
    "LeftToes",      "RightUpperLeg", "RightLowerLeg", "RightFoot",    "RightToes",
};
}  // namespace

const char* humanBoneName(HumanBone bone) {
  int i = static_cast<int>(bone);
  return i >= 0 && i < kHumanBoneCount ? kNames[i] : "?";
}

// The match is exact and case-sensitive: "head" or an empty name gives nullopt.
std::optional<HumanBone> humanBoneFromName(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    if (name == kNames[i]) return static_cast<HumanBone>(i);
  }
  return std::nullopt;
}

}  // namespace fw
