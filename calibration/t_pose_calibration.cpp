/*
 * Runs one calibration attempt at a time, driven by Update: wait out the cooldown, look for the
 * pose, hold it, then succeed or fail. TryRecognise stores the joints' start positions and
 * HoldCheck measures later frames against them, both indexed in parallel with checkedJoints.
 * calibrationStarted switches between the two phases, and HoldCheck clears it to report a broken
 * hold. The instance slot, sensor tilt and success flag are static, so they outlast a single
 * component.
 */
#include "calibration/t_pose_calibration.h"

#include <cmath>
#include <string>

#include "calibration/pose_check.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/vr/motion_sensors.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_utils.h"

namespace {

constexpr float kMinConfidence = 0.5f;

// "0" format: rounded to a whole number, without a minus sign on zero.
std::string Whole(float v) {
  std::string s = Fmt::Fixed(std::round(v), 0);
  return s == "-0" ? "0" : s;
}

}  // namespace

TPoseCalibration::TPoseCalibration()
    : checkedJoints(PoseCheck::CheckedJoints(CalibrationType::TPose)) {}

TPoseCalibration* TPoseCalibration::Instance() {
  TPoseCalibration* found = instance.Get(SingletonCreate::No, "TPoseCalibration");
  if (found && !found->gameObject()->keptAcrossLoads()) DontDestroyOnLoad(found->gameObject());
  return found;
}

void TPoseCalibration::ResetClassState() {
  instance.Set(nullptr);
  sensorOrientation = Quat::identity;
  succeeded = false;
}

void TPoseCalibration::Awake() {
  if (Instance() == this) return;
  Debug::Log("Destroy TPoseCalibration on " + gameObject()->name);
  SetEnabled(false);  // no start or tick before the destruction at the end of the frame
  Destroy(this);
}

void TPoseCalibration::OnDestroy() {
  // A duplicate destroyed by Awake also comes through here and must not clear the survivor's slot.
  if (instance.held() == this) instance.Set(nullptr);
}

void TPoseCalibration::Start() {
  // The constructor used the default type; the scene's choice is read here. The position arrays
  // get the same length, because the loops index all three together.
  checkedJoints = PoseCheck::CheckedJoints(calibrationType);
  DontDestroyOnLoad(gameObject());
  MotionSensors::gyro().enabled = true;  // the phone's tilt is read at a success
  timer = 0;
  cooldown = 0;
  calibrationStarted = false;
  initPositions.assign(checkedJoints.size(), Vec3::zero);
  currentPositions.assign(checkedJoints.size(), Vec3::zero);
}

void TPoseCalibration::Update() {
  const float dt = Time::unscaledDeltaTime();
  if (cooldown > 0) {
    cooldown -= dt;
    return;
  }
  // Without a user or skeleton the timer stands still: a hold in progress is neither advanced nor
  // failed.
  if (CurrentUserTracker::CurrentUser() == 0) return;
  const nuitrack::Skeleton* skeleton = CurrentUserTracker::CurrentSkeleton();
  if (!skeleton) return;
  if (!calibrationStarted) {
    TryRecognise(*skeleton);
    return;
  }
  if (timer > calibrationTime) {
    Succeed(*skeleton);
    return;
  }
  HoldCheck(*skeleton);
  if (calibrationStarted) {
    // Raised before the timer advances, so the first value is 0 and none exceeds 1.
    onProgress.Raise(timer / calibrationTime);
    timer += dt;
  } else {
    timer = 0;
    onFail.Raise();
  }
}

void TPoseCalibration::TryRecognise(const nuitrack::Skeleton& skeleton) {
  for (size_t i = 0; i < checkedJoints.size(); ++i) {
    const nuitrack::Joint& joint = skeleton.GetJoint(checkedJoints[i]);
    if (joint.Confidence < kMinConfidence) return;
    initPositions[i] = NuitrackUtils::ToVector3(joint);
  }
  if (!PoseCheck::Recognised(calibrationType, initPositions, maxAngle)) return;
  calibrationStarted = true;
  onStart.Raise();
}

void TPoseCalibration::HoldCheck(const nuitrack::Skeleton& skeleton) {
  for (size_t i = 0; i < checkedJoints.size(); ++i) {
    const nuitrack::Joint& joint = skeleton.GetJoint(checkedJoints[i]);
    if (joint.Confidence < kMinConfidence) {
      calibrationStarted = false;
      return;
    }
    currentPositions[i] = NuitrackUtils::ToVector3(joint);
  }
  for (size_t i = 0; i < checkedJoints.size(); ++i) {
    // Drift is taken from the start pose, not the previous frame, so slow creeping adds up: 10000
    // square millimetres allow each joint 100 mm.
    if (Vec3::SqrMagnitude(initPositions[i] - currentPositions[i]) > maxSqrDifference) {
      calibrationStarted = false;
      return;
    }
  }
}

void TPoseCalibration::Succeed(const nuitrack::Skeleton& skeleton) {
  calibrationStarted = false;
  timer = 0;
  cooldown = calibrationTime;
  // The state is settled before the event, so a listener already finds Succeeded() true and the
  // cooldown set.
  succeeded = true;
  if (!onSuccess) return;
  onSuccess.Raise(HeadAngles(skeleton));
}

Quaternion TPoseCalibration::HeadAngles(const nuitrack::Skeleton& skeleton) {
  using nuitrack::JointType;
  // The yaw uses the positions kept by the last HoldCheck; the timer can't pass a positive
  // calibrationTime without one. The spine tilt uses this frame's skeleton.
  const float angleY = PoseCheck::ArmYaw(calibrationType, currentPositions);
  const Vector3 g = MotionSensors::gyro().gravity();
  const float angleX = PoseCheck::GravityTilt(g);
  const Vector3 neck = NuitrackUtils::ToVector3(skeleton.GetJoint(JointType::Neck));
  const Vector3 torso = NuitrackUtils::ToVector3(skeleton.GetJoint(JointType::Torso));
  sensorOrientation = Quat::AngleAxis(PoseCheck::SpineTilt(neck, torso), Vec3::right);
  const float xyz[3] = {g.x, g.y, g.z};
  Debug::Log("Gravity vector: " + Fmt::Vec(xyz, 3) + "; AngleX: " + Whole(angleX) +
             "; AngleY: " + Whole(angleY));
  return Quat::Euler(angleX, angleY, 0);
}
