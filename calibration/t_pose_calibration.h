// The T-pose calibration: watches the current user's skeleton, recognises the calibration pose,
// requires it to be held still for calibrationTime and reports the attempt through onStart,
// onProgress, onFail and onSuccess. At a success it measures the phone's tilt, the yaw of the
// player's arm line and the sensor's tilt (SensorOrientation). The first calibration ever
// found survives scene loads and stays the only one.
//
// Frame tick only, on the main thread; the events are raised from it. calibrationTime must be
// positive.
#pragma once

#include <vector>

#include "calibration/calibration_type.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/singleton.h"
#include "platform/math/vecmath.h"
#include "platform/sensor/nuitrack.h"

class TPoseCalibration : public Behaviour {
 public:
  // --- scene settings ----------------------------------------------------------------------
  CalibrationType calibrationType = CalibrationType::TPose;
  float calibrationTime = 2.f;       // seconds; also the cool-down after a success
  float maxAngle = 30.f;             // degrees
  float maxSqrDifference = 10000.f;  // square millimetres

  // --- state -------------------------------------------------------------------------------
  float timer = 0;
  float cooldown = 0;
  std::vector<nuitrack::JointType> checkedJoints;
  std::vector<Vector3> initPositions;
  std::vector<Vector3> currentPositions;
  bool calibrationStarted = false;

  // --- events (instance) -------------------------------------------------------------------
  Event<> onStart;
  Event<float> onProgress;  // timer / calibrationTime, 0 up to at most 1
  Event<> onFail;
  Event<Quaternion> onSuccess;  // Euler(angleX, angleY, 0)

  TPoseCalibration();

  // The surviving calibration, else the first one in the loaded scenes (then kept across
  // loads), else null.
  static TPoseCalibration* Instance();
  // Rotation about X by the sensor tilt of the last success; identity before the first.
  static Quaternion SensorOrientation() { return sensorOrientation; }
  float CalibrationTime() const { return calibrationTime; }
  // Whether a T-pose has been recognised in this run.
  static bool Succeeded() { return succeeded; }

  // Back to the launch state: no instance known, identity tilt, no success (tests, a new
  // launch).
  static void ResetClassState();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void TryRecognise(const nuitrack::Skeleton& skeleton);
  void HoldCheck(const nuitrack::Skeleton& skeleton);
  void Succeed(const nuitrack::Skeleton& skeleton);
  Quaternion HeadAngles(const nuitrack::Skeleton& skeleton);

  static inline SingletonSlot<TPoseCalibration> instance;
  static inline Quaternion sensorOrientation{1, 0, 0, 0};
  static inline bool succeeded = false;
};
