/*
 * Answers questions about names, parents and limb chains from two constant tables, indexed by the
 * bone's enum value, and one switch.
 */
#include "platform/animation/human_bone.h"

namespace {
// Entries must follow the order of HumanBone; a missing one would compile as an empty name.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Waist",     "Torso",    "Neck",        "Head",          "LeftCollar", "LeftShoulder",
    "LeftElbow", "LeftHand", "RightCollar", "RightShoulder", "RightElbow", "RightHand",
    "LeftHip",   "LeftKnee", "LeftAnkle",   "RightHip",      "RightKnee",  "RightAnkle"};
using B = HumanBone;
// Parents come before their children in the enum. Waist is its own parent, so an upward walk must
// stop there: LeftElbow, LeftShoulder, LeftCollar, Torso, Waist.
constexpr std::array<HumanBone, kHumanBoneCount> kParents = {
    B::Waist,        B::Waist,     B::Torso,    B::Neck,        B::Torso,         B::LeftCollar,
    B::LeftShoulder, B::LeftElbow, B::Torso,    B::RightCollar, B::RightShoulder, B::RightElbow,
    B::Waist,        B::LeftHip,   B::LeftKnee, B::Waist,       B::RightHip,      B::RightKnee};
}  // namespace

std::string_view HumanBoneName(HumanBone b) { return kNames[Index(b)]; }
HumanBone HumanBoneParent(HumanBone b) { return kParents[Index(b)]; }

LimbChain ChainOf(AvatarIKGoal goal) {
  switch (goal) {
    case AvatarIKGoal::LeftFoot:
      return {B::LeftHip, B::LeftKnee, B::LeftAnkle};
    case AvatarIKGoal::RightFoot:
      return {B::RightHip, B::RightKnee, B::RightAnkle};
    case AvatarIKGoal::LeftHand:
      return {B::LeftShoulder, B::LeftElbow, B::LeftHand};
    // Leaves the switch for the final return, so every path yields a chain.
    case AvatarIKGoal::RightHand:
      break;
  }
  return {B::RightShoulder, B::RightElbow, B::RightHand};
}
