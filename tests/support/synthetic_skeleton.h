// Synthetic skeletons for the calibration and body tests: joints placed by hand in the
// sensor's frame (millimetres; y up, z away from the sensor, the player's left on +x), handed
// to CurrentUserTracker as the newest skeleton frame.
#pragma once

#include "platform/math/vecmath.h"
#include "platform/sensor/nuitrack.h"
#include "sensorlink/current_user_tracker.h"

namespace synthetic {

using nuitrack::JointType;

inline void SetJoint(nuitrack::Skeleton& s, JointType t, Vector3 mm, float confidence = 0.9f) {
  nuitrack::Joint& j = s.Joints[static_cast<int>(t)];
  j.Type = t;
  j.Confidence = confidence;
  j.Real = {mm.x, mm.y, mm.z};
}

inline Vector3 Real(const nuitrack::Skeleton& s, JointType t) {
  const auto& r = s.Joints[static_cast<int>(t)].Real;
  return {r.X, r.Y, r.Z};
}

// A player 2.5 m in front of the sensor in a T-pose: arms straight out sideways.
inline nuitrack::Skeleton TPose(int id = 1) {
  nuitrack::Skeleton s;
  s.ID = id;
  const float z = 2500;
  SetJoint(s, JointType::Head, {0, 800, z});
  SetJoint(s, JointType::Neck, {0, 600, z});
  SetJoint(s, JointType::Torso, {0, 350, z});
  SetJoint(s, JointType::Waist, {0, 150, z});
  SetJoint(s, JointType::LeftCollar, {0, 560, z});
  SetJoint(s, JointType::RightCollar, {0, 560, z});
  SetJoint(s, JointType::LeftShoulder, {200, 550, z});
  SetJoint(s, JointType::LeftElbow, {480, 550, z});
  SetJoint(s, JointType::LeftWrist, {750, 550, z});
  SetJoint(s, JointType::LeftHand, {830, 550, z});
  SetJoint(s, JointType::RightShoulder, {-200, 550, z});
  SetJoint(s, JointType::RightElbow, {-480, 550, z});
  SetJoint(s, JointType::RightWrist, {-750, 550, z});
  SetJoint(s, JointType::RightHand, {-830, 550, z});
  SetJoint(s, JointType::LeftHip, {100, 100, z});
  SetJoint(s, JointType::RightHip, {-100, 100, z});
  SetJoint(s, JointType::LeftKnee, {100, -380, z});
  SetJoint(s, JointType::RightKnee, {-100, -380, z});
  SetJoint(s, JointType::LeftAnkle, {100, -780, z});
  SetJoint(s, JointType::RightAnkle, {-100, -780, z});
  return s;
}

// Makes `s` the current user's skeleton (a frame with that one user).
inline void Track(const nuitrack::Skeleton& s) {
  nuitrack::SkeletonData frame;
  frame.Skeletons.push_back(s);
  CurrentUserTracker::Follow(&frame);
}

// Nobody in view.
inline void Untrack() {
  nuitrack::SkeletonData frame;
  CurrentUserTracker::Follow(&frame);
}

}  // namespace synthetic
