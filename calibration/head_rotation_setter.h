// Turns a yaw-correction transform once per calibration success so that the headset's gaze yaw
// agrees with the player's yaw measured by the T-pose calibration. Corrections accumulate:
// each success multiplies into the current local rotation and adds a half turn.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class TPoseCalibration;

class HeadRotationSetter : public Behaviour {
 public:
  Ref<TPoseCalibration> tPoseCalibration;   // found at start
  Ref<Transform> headBasisTransform;        // the frame the gaze is measured in (scene)
  Ref<Transform> yAxisCorrectionTransform;  // the transform whose yaw is corrected (scene)
  Ref<Transform> gazeDirectionTransform;    // its forward axis is the gaze (scene)

  void Start() override;
  void OnDestroy() override;
  // The correction for a success with the event's rotation (Euler(angleX, angleY, 0)).
  void OnCalibrationSuccess(Quaternion rotation);
};
