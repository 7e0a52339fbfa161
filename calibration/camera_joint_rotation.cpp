/*
 * Decides once which kind of runtime is present, and from then on either forwards calibrations or
 * stays disabled. Start looks up the calibration before the check because CheckVersion subscribes
 * to it; Update repeats the check until versionChecked is set.
 */
#include "calibration/camera_joint_rotation.h"

#include "calibration/t_pose_calibration.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "sensorlink/current_user_tracker.h"

void CameraJointRotation::Start() {
  calibration = FindObjectOfType<TPoseCalibration>();
  if (versionChecked) return;
  CheckVersion();
}

void CameraJointRotation::Update() {
  if (!versionChecked) CheckVersion();
}

void CameraJointRotation::CheckVersion() {
  const nuitrack::Skeleton* skeleton = CurrentUserTracker::CurrentSkeleton();
  if (!skeleton) return;  // checked on the first frame with a skeleton
  const auto& m = skeleton->GetJoint(nuitrack::JointType::None).Orient.Matrix;
  // The middle column of the 3x3 matrix. In a real rotation it has length 1, while a matrix left
  // at zero gives 0, so 0.9 separates the two.
  const Vector3 v{m[1], m[4], m[7]};
  if (Vec3::Magnitude(v) > 0.9f) {
    Debug::Log("VERSION with camera joint");
    cameraJointVersion = true;
    if (calibration && !subscribed_) {
      calibration->onSuccess.Subscribe(this, &CameraJointRotation::OnCalibrationSuccess);
      subscribed_ = true;
    }
  } else {
    Debug::Log("VERSION without camera joint");
    SetEnabled(false);
  }
  versionChecked = true;
}

void CameraJointRotation::OnDestroy() {
  if (subscribed_ && calibration)
    calibration->onSuccess.Unsubscribe(this, &CameraJointRotation::OnCalibrationSuccess);
}

void CameraJointRotation::OnCalibrationSuccess(Quaternion rotation) {
  // The tilt comes from the shared sensor orientation and only the yaw from the event; both are in
  // degrees and are converted to radians for the call.
  const float tilt = Quat::EulerAngles(TPoseCalibration::SensorOrientation()).x;
  const float yaw = Quat::EulerAngles(rotation).y;
  nuitrack::PublicNativeImporter::nuitrack_Recenter(CurrentUserTracker::CurrentUser(),
                                                    tilt * Mathf::Deg2Rad, yaw * Mathf::Deg2Rad);
}
