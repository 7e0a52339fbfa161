/*
 * Reads the shared estimate in LateUpdate, after the frame's Update calls, so the object gets this
 * frame's rotation.
 */
#include "calibration/imu_rotation_follower.h"

#include "calibration/imu_rotation.h"
#include "platform/engine/transform.h"

void IMURotationFollower::Start() { imuRotation = IMURotation::Instance(); }

void IMURotationFollower::LateUpdate() {
  if (IMURotation* r = imuRotation.get()) transform()->SetLocalRotation(r->Rotation());
}
