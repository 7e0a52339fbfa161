// Detects a sensor runtime that reports the headset as an extra "camera joint" (joint None);
// with such a runtime it passes the calibrated angles to the runtime's recentring call at each
// calibration success. Without one it disables itself for the rest of the scene.
//
// The check needs a current skeleton. When there is none at start, it is made on the first
// frame that has one (until then nothing is logged and nothing is subscribed).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class TPoseCalibration;

class CameraJointRotation : public Behaviour {
 public:
  bool versionChecked = false;
  bool cameraJointVersion = false;    // the runtime reports a camera joint
  Ref<TPoseCalibration> calibration;  // found at start

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnCalibrationSuccess(Quaternion rotation);

 private:
  void CheckVersion();
  bool subscribed_ = false;
};
