// The geometry of the calibration poses and of the angles measured at a success. Positions are
// the joints' Real positions in the sensor's frame, millimetres; angles in degrees.
#pragma once

#include <span>
#include <vector>

#include "calibration/calibration_type.h"
#include "platform/math/vecmath.h"
#include "platform/sensor/nuitrack.h"

namespace PoseCheck {

// The joints that must be confidently tracked and held still, in array order (the head-angle
// computation uses the indices). Any type but RightHand90DegreesUTurn gets the T-pose list.
std::vector<nuitrack::JointType> CheckedJoints(CalibrationType type);

// Whether the positions (one per checked joint of `type`, in that order) form the pose within
// maxAngle. T-pose: both arms and the shoulder line within maxAngle of the wrist-to-wrist line.
// RightHand90DegreesUTurn: upper arm at a right angle to the spine and across the line of
// sight, forearm at a right angle to the upper arm. Other types: never.
bool Recognised(CalibrationType type, std::span<const Vector3> positions, float maxAngle);

// Yaw of the arm line (left wrist minus right wrist; for the other type right shoulder minus
// right elbow) in the sensor's horizontal plane: 0 when it runs along x.
float ArmYaw(CalibrationType type, std::span<const Vector3> positions);

// The phone's tilt from its gravity vector.
float GravityTilt(const Vector3& gravity);

// The sensor tilt about X from the spine (neck minus torso), in degrees.
float SpineTilt(const Vector3& neck, const Vector3& torso);

}  // namespace PoseCheck
