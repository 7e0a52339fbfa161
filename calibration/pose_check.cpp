/*
 * Recognises a calibration pose from joint positions and measures the angles taken from it.
 * CheckedJoints sets the order of the positions, and the pose tests and ArmYaw read them by fixed
 * index, so a change to a list needs the same change in those indices. The functions keep no
 * state.
 */
#include "calibration/pose_check.h"

#include <cmath>

using nuitrack::JointType;

namespace PoseCheck {

std::vector<JointType> CheckedJoints(CalibrationType type) {
  if (type == CalibrationType::RightHand90DegreesUTurn)
    return {JointType::Torso, JointType::Neck, JointType::RightShoulder, JointType::RightElbow,
            JointType::RightWrist};
  return {JointType::Head,       JointType::Torso,     JointType::LeftShoulder,
          JointType::LeftElbow,  JointType::LeftWrist, JointType::RightShoulder,
          JointType::RightElbow, JointType::RightWrist};
}

namespace {

bool StraightArms(std::span<const Vector3> p, float maxAngle) {
  const Vector3& leftShoulder = p[2];
  const Vector3& leftElbow = p[3];
  const Vector3& leftWrist = p[4];
  const Vector3& rightShoulder = p[5];
  const Vector3& rightElbow = p[6];
  const Vector3& rightWrist = p[7];
  // Runs from right wrist to left, as does each part below, so straight arms give angles near 0
  // and not 180.
  const Vector3 line = leftWrist - rightWrist;
  const Vector3 parts[] = {leftWrist - leftElbow, leftElbow - leftShoulder,
                           leftShoulder - rightShoulder, rightShoulder - rightElbow,
                           rightElbow - rightWrist};
  for (const Vector3& d : parts)
    if (Vec3::Angle(line, d) > maxAngle) return false;
  return true;
}

bool RightAngledArm(std::span<const Vector3> p, float maxAngle) {
  const Vector3 spine = p[1] - p[0];
  const Vector3 upper = p[3] - p[2];
  const Vector3 fore = p[4] - p[3];
  if (std::abs(Vec3::Angle(spine, upper) - 90.f) > maxAngle) return false;
  if (std::abs(Vec3::Angle(upper, fore) - 90.f) > maxAngle) return false;
  // The ratio is the sine of the arm's angle out of the picture plane: with maxAngle 30, z may be
  // up to half the arm's length.
  return std::abs(upper.z) / Vec3::Magnitude(upper) <= std::sin(maxAngle * Mathf::Deg2Rad);
}

}  // namespace

bool Recognised(CalibrationType type, std::span<const Vector3> positions, float maxAngle) {
  switch (type) {
    case CalibrationType::TPose:
      // The size tests guard the fixed indices used by the pose functions.
      return positions.size() >= 8 && StraightArms(positions, maxAngle);
    case CalibrationType::RightHand90DegreesUTurn:
      return positions.size() >= 5 && RightAngledArm(positions, maxAngle);
  }
  return false;
}

// Needs the full list for the type: index 7 is read for the T-pose, index 3 otherwise.
float ArmYaw(CalibrationType type, std::span<const Vector3> positions) {
  const Vector3 d =
      type == CalibrationType::TPose ? positions[4] - positions[7] : positions[2] - positions[3];
  // For d = (1, 0, 1) the result is -45.
  return std::atan2(d.z, d.x) * -Mathf::Rad2Deg;
}

float GravityTilt(const Vector3& g) { return std::atan2(g.z, -g.y) * -Mathf::Rad2Deg; }

float SpineTilt(const Vector3& neck, const Vector3& torso) {
  // A neck 500 above the torso and 50 farther away gives about 5.7 degrees.
  const Vector3 v = neck - torso;
  return std::atan2(v.z, v.y) * Mathf::Rad2Deg;
}

}  // namespace PoseCheck
