// Conversions from the sensor runtime's joint data to the game's vectors and rotations.
// Positions stay in millimetres, unflipped: callers that place joints in the scene multiply
// by 0.001.
#pragma once

#include "platform/math/vecmath.h"
#include "platform/sensor/nuitrack.h"

namespace NuitrackUtils {
Vector3 ToVector3(const nuitrack::Vector3& v);
// The joint's Real position, millimetres.
Vector3 ToVector3(const nuitrack::Joint& joint);
// The look rotation of the orientation's third column (forward) and second column (up);
// the identity when forward is shorter than 0.01.
Quaternion ToQuaternion(const nuitrack::Joint& joint);
// The same, mirrored left to right: up's x and z and forward's y negated first.
Quaternion ToQuaternionMirrored(const nuitrack::Joint& joint);
}  // namespace NuitrackUtils
