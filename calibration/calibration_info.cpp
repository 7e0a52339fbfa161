/*
 * Measures the tilt and floor height when a calibration succeeds and keeps them in static members
 * that other code reads without an instance. User frames arrive through OnUserFrame, which stores
 * the newest floor plane; OnSuccess combines that plane with the current skeleton. Between
 * calibrations, Update pulls the tilt towards the marker orientation while the device is turning.
 */
#include "calibration/calibration_info.h"

#include <cmath>

#include "calibration/t_pose_calibration.h"
#include "platform/engine/engine.h"
#include "platform/vr/motion_sensors.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_manager.h"
#include "sensorlink/nuitrack_utils.h"

void CalibrationInfo::ResetClassState() {
  sensorOrientation = Quat::identity;
  sensorOrientationMarker = Quat::identity;
  floorHeight = 1.f;
}

void CalibrationInfo::Start() {
  DontDestroyOnLoad(gameObject());
  MotionSensors::gyro().enabled = true;  // the rotation rate is read every frame
  if (!useCalibrationSensorOrientation) return;
  calibration = FindObjectOfType<TPoseCalibration>();
  if (calibration) calibration->onSuccess.Subscribe(this, &CalibrationInfo::OnSuccess);
  NuitrackManager::onUserTrackerUpdate.Subscribe(this, &CalibrationInfo::OnUserFrame);
  subscribed_ = true;
}

void CalibrationInfo::OnDestroy() {
  // Start may have returned before subscribing, in which case there is nothing to undo.
  if (!subscribed_) return;
  if (calibration) calibration->onSuccess.Unsubscribe(this, &CalibrationInfo::OnSuccess);
  NuitrackManager::onUserTrackerUpdate.Unsubscribe(this, &CalibrationInfo::OnUserFrame);
}

void CalibrationInfo::OnUserFrame(const nuitrack::UserFrame& frame) {
  userFrame = FloorPlane{frame.Floor, frame.FloorNormal};
}

void CalibrationInfo::OnSuccess(Quaternion) {
  using nuitrack::JointType;
  if (const nuitrack::Skeleton* skeleton = CurrentUserTracker::CurrentSkeleton()) {
    const Vector3 v = NuitrackUtils::ToVector3(skeleton->GetJoint(JointType::Neck)) -
                      NuitrackUtils::ToVector3(skeleton->GetJoint(JointType::Torso));
    // The tilt is the lean of the torso-to-neck line in the y-z plane, with its sign turned: a
    // line with equal y and z gives -45 degrees about x.
    sensorOrientation = Quat::AngleAxis(std::atan2(v.z, v.y) * -Mathf::Rad2Deg, Vec3::right);
  }
  if (!trackFloorHeight || !userFrame) return;
  const Vector3 point = 0.001f * NuitrackUtils::ToVector3(userFrame->Floor);
  const Vector3 normal = NuitrackUtils::ToVector3(userFrame->FloorNormal);
  // A normal no longer than 0.1 is treated as missing, which also keeps the division below away
  // from zero; the previous height stays.
  if (Vec3::SqrMagnitude(normal) <= 0.01f) return;
  // Signed distance of the origin (the sensor) from the floor plane.
  floorHeight = -Vec3::Dot(normal, point) / Vec3::Magnitude(normal);
}

void CalibrationInfo::Update() {
  const Vector3 rate = MotionSensors::gyro().rotationRateUnbiased();
  // Faster than 10 degrees per second counts as turning. The blend weight follows frame time: 0.02
  // s gives 0.2. The target is the identity until a marker correction sets another.
  if (Vec3::Magnitude(rate) * Mathf::Rad2Deg > 10.f)
    sensorOrientation =
        Quat::Slerp(sensorOrientation, sensorOrientationMarker, Time::unscaledDeltaTime() * 10.f);
}

void CalibrationInfo::OnMarkerCorrectionEvent(Quaternion q) {
  sensorOrientationMarker = q;
  sensorOrientation = Quat::Slerp(sensorOrientation, q, 0.01f);
}
