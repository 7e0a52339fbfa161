// The simulated player's body: segment lengths from a height, and the joints of a pose.
//
// Everything here is in the room frame: the sensor's axes before its tilt (y up, z away from
// the sensor, x to the right of the sensor's picture), metres, origin at the sensor. A player
// facing the sensor looks along -z and has his left side towards +x. Orientations follow the
// convention written in nuitrack.h (rest = T-pose facing the sensor; each joint's orientation
// turns the segment that starts at it, which lies along its local axis).
#pragma once

#include <array>

#include "platform/math/vecmath.h"
#include "platform/sensor/sim_runtime.h"

namespace nuitrack {

// Where the limbs should be. Hands and ankles are reached by two-bone IK (a target beyond the
// limb's length straightens the limb towards it).
struct BodyPose {
  ::Vector3 base{0, -0.85f, 2.5f};  // the point on the floor between the feet
  float yawDeg = 0;                 // facing: 0 towards the sensor, positive turned to the right
  float leanDeg = 0;                // torso forward lean
  float pelvisDrop = 0;             // metres the pelvis sits lower than standing (negative: higher)
  float headYawDeg = 0;             // gaze relative to the torso: right positive
  float headPitchDeg = 0;           // up positive
  std::array<::Vector3, 2> handTarget{};   // [0] left, [1] right
  std::array<::Vector3, 2> ankleTarget{};  // [0] left, [1] right
  std::array<::Vector3, 2> footDir{};      // ankle -> toe direction; zero: the body's front
  float confidence = 0.8f;
};

enum Side { kLeft = 0, kRight = 1 };

class BodyModel {
 public:
  explicit BodyModel(float heightMetres = 1.75f);

  float height() const { return height_; }
  // Segment lengths (metres).
  float upperArm() const { return upperArm_; }
  float forearm() const { return forearm_; }
  float armReach() const;  // shoulder to fingertip, straight
  float thigh() const { return thigh_; }
  float shin() const { return shin_; }
  float ankleHeight() const { return ankleHeight_; }

  // A standing pose at `base` facing the sensor: arms hanging, feet under the hips.
  BodyPose Standing(const ::Vector3& base, float yawDeg = 0) const;
  // Where the shoulder and the hip of a side are for a pose (they do not depend on the
  // limb targets).
  ::Vector3 Shoulder(const BodyPose& pose, Side side) const;
  ::Vector3 Hip(const BodyPose& pose, Side side) const;
  // The body frame of a pose (yaw only) and of its torso (yaw and lean).
  Quaternion BodyFrame(const BodyPose& pose) const;
  Quaternion TorsoFrame(const BodyPose& pose) const;
  // A hand target for an arm given by angles: raise 0 hanging, 90 sideways horizontal;
  // forward swings the raised arm towards the front; straight arm.
  ::Vector3 ArmTarget(const BodyPose& pose, Side side, float raiseDeg, float forwardDeg) const;
  // The head joint of a pose.
  ::Vector3 HeadPosition(const BodyPose& pose) const;
  // The ankle under the hip, on the floor.
  ::Vector3 StandingAnkle(const BodyPose& pose, Side side) const;

  // Fills every joint of the pose (joint None gets the head's position and gaze).
  void Pose(const BodyPose& pose, std::array<SimBodyJoint, kJointCount>& out) const;
  // The head joint alone, exactly as Pose gives it.
  SimBodyJoint HeadJoint(const BodyPose& pose) const;

 private:
  ::Vector3 Waist(const BodyPose& pose) const;
  ::Vector3 Neck(const BodyPose& pose, const Quaternion& torso) const;
  SimBodyJoint HeadJoint(const BodyPose& pose, const Quaternion& torso,
                         const ::Vector3& neck) const;

  float height_;
  float ankleHeight_, shin_, thigh_, hipHalf_, waistHeight_, torsoUp_, neckUp_, headUp_;
  float shoulderHalf_, shoulderDrop_, collarOut_, upperArm_, forearm_, hand_, finger_;
  float footLength_, footHeight_;
};

// Two-bone IK: root, lengths a and b, the target and a pole direction (where the middle joint
// bends to). Returns the middle joint and writes the reached end (the target, or as close as
// the limb reaches).
::Vector3 SolveTwoBone(const ::Vector3& root, float a, float b, const ::Vector3& target,
                       const ::Vector3& pole, ::Vector3& end);

// The orientation of a segment along `dir` whose rest axis is `axis`, turned from the parent's
// orientation by the smallest rotation (no twist of its own).
Quaternion FollowSegment(const Quaternion& parent, const ::Vector3& axis, const ::Vector3& dir);

}  // namespace nuitrack
