// Keeps its own copy of the sensor tilt (with the opposite sign of TPoseCalibration's) and the
// sensor's height above the floor, measured at each calibration success. Survives scene loads.
// Frame tick and event handlers, main thread.
#pragma once

#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"
#include "platform/sensor/nuitrack.h"

class TPoseCalibration;

class CalibrationInfo : public Behaviour {
 public:
  // --- scene settings ----------------------------------------------------------------------
  bool useCalibrationSensorOrientation = true;  // clear: subscribes to nothing
  bool trackFloorHeight = true;                 // measure the floor height at each success

  Ref<TPoseCalibration> calibration;  // found at start
  // The floor of the newest user frame (the only part of it that is used).
  struct FloorPlane {
    nuitrack::Vector3 Floor, FloorNormal;
  };
  std::optional<FloorPlane> userFrame;

  static Quaternion SensorOrientation() { return sensorOrientation; }
  static float FloorHeight() { return floorHeight; }
  static void SetSensorHeightManually(float newHeight) { floorHeight = newHeight; }
  // An outside orientation correction (nothing in the game calls it).
  void OnMarkerCorrectionEvent(Quaternion newSensorOrientation);
  // Back to the launch values (tests, a new launch).
  static void ResetClassState();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnSuccess(Quaternion rotation);
  void OnUserFrame(const nuitrack::UserFrame& frame);

  static inline Quaternion sensorOrientation{1, 0, 0, 0};
  static inline Quaternion sensorOrientationMarker{1, 0, 0, 0};
  static inline float floorHeight = 1.f;
  bool subscribed_ = false;
};
