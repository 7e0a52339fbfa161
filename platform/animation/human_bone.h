// The bones of every humanoid figure, on the sensor's joint set: each bone is the segment that
// starts at the joint of the same name (LeftShoulder turns the upper arm, LeftKnee the shin).
// Waist is the root bone; its position is the figure's hips position.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

enum class HumanBone : int {
  Waist,
  Torso,
  Neck,
  Head,
  LeftCollar,
  LeftShoulder,
  LeftElbow,
  LeftHand,
  RightCollar,
  RightShoulder,
  RightElbow,
  RightHand,
  LeftHip,
  LeftKnee,
  LeftAnkle,
  RightHip,
  RightKnee,
  RightAnkle,
};
inline constexpr int kHumanBoneCount = 18;

// The bone's object name in a figure built by code ("Waist", "LeftKnee", ...).
std::string_view HumanBoneName(HumanBone b);
// Parent bone in the figure's hierarchy; Waist has none (returns Waist).
HumanBone HumanBoneParent(HumanBone b);

inline constexpr size_t Index(HumanBone b) { return static_cast<size_t>(b); }

// The four limbs that take IK goals. Each is a chain of three bones: upper, middle, end.
enum class AvatarIKGoal : int { LeftFoot, RightFoot, LeftHand, RightHand };
inline constexpr int kIKGoalCount = 4;
struct LimbChain {
  HumanBone upper, middle, end;
};
LimbChain ChainOf(AvatarIKGoal goal);
