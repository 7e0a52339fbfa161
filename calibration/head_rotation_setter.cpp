/*
 * Compares two yaws at the moment of a calibration success, the headset's gaze and the player's
 * measured direction, and turns the correction transform by their difference. The subscription
 * made in Start is the only trigger.
 */
#include "calibration/head_rotation_setter.h"

#include <cmath>

#include "calibration/t_pose_calibration.h"
#include "platform/engine/engine.h"

void HeadRotationSetter::Start() {
  tPoseCalibration = FindObjectOfType<TPoseCalibration>();
  if (tPoseCalibration)
    tPoseCalibration->onSuccess.Subscribe(this, &HeadRotationSetter::OnCalibrationSuccess);
}

void HeadRotationSetter::OnDestroy() {
  if (tPoseCalibration)
    tPoseCalibration->onSuccess.Unsubscribe(this, &HeadRotationSetter::OnCalibrationSuccess);
}

void HeadRotationSetter::OnCalibrationSuccess(Quaternion rotation) {
  // The transforms are set in the scene; with one missing, the success is ignored.
  if (!yAxisCorrectionTransform || !gazeDirectionTransform || !headBasisTransform) return;
  const Vector3 v =
      headBasisTransform->InverseTransformDirection(gazeDirectionTransform->forward());
  const float gazeYaw = std::atan2(v.x, v.z) * Mathf::Rad2Deg;
  const Vector3 u = rotation * Vec3::forward;
  const float calibratedYaw = std::atan2(u.x, u.z) * Mathf::Rad2Deg;
  Transform* t = yAxisCorrectionTransform;
  // The net turn is calibrated yaw minus gaze yaw: 30 and 10 degrees give 20, and the half turn
  // below makes it 200.
  t->SetLocalRotation(t->localRotation() * Quat::AngleAxis(calibratedYaw, Vec3::up) *
                      Quat::Inverse(Quat::AngleAxis(gazeYaw, Vec3::up)));
  Vector3 e = t->localEulerAngles();
  e.y += 180.f;
  t->SetLocalEulerAngles(e);
}
