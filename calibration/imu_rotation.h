// The phone's orientation as one estimate for the whole game, whatever the VR display does:
// the same fusion of gyroscope, gravity and compass as SensorRotation, kept in a single
// instance that survives scene loads and only publishes its result (`Rotation`, that is
// `baseRotation` * `rotation`); IMURotationFollower copies it onto objects. Its own yaw-only
// base rotation is stored under the sensor runtime's "Cookies.RoomBaseRotation".
//
// Differences from SensorRotation: unscaled frame time; vector smoothing by
// `slerpVectorsCoeff` * dt; gravity levelling by interpolation towards the atan2-levelled
// estimate; the magnetic correction starts off, switches on above 20 degrees and acts only
// while the phone turns faster than 10 degrees a second; the base rotation is only the stored
// yaw (no half turn, no touch).
//
// Reached through Instance. A second estimator destroys itself at start. A refused stored value
// or a runtime error ends the start routine before InitRotation, logged as an error; the frame
// update then runs from the defaults.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/singleton.h"
#include "platform/math/vecmath.h"

class IMURotation : public Behaviour {
 public:
  static inline const std::string ROOM_BASE_ROTATION = "Cookies.RoomBaseRotation";
  // The known estimator; else the first in the loaded scenes; else a new object "IMURotation".
  // Its object is kept across scene loads.
  static IMURotation* Instance();

  // --- scene values --------------------------------------------------------------------
  float slerpVectorsCoeff = 20.f;    // per second
  float slerpRotationsCoeff = 0.5f;  // per second: levelling and magnetic correction
  bool magneticCorrection = true;
  float magneticCorrectionMinAngleOn = 20.f;          // degrees
  float magneticCorretcionMaxAngleOff = 3.f;          // degrees
  float magneticCorrectionMinAngularVelocity = 10.f;  // degrees per second

  // --- state -----------------------------------------------------------------------------
  Vector3 magneticHeading{0, 0, 0};
  Vector3 gyroGravity{0, -1, 0};
  Vector3 gyroRateUnbiased{0, 0, 0};  // the device's rate as read, not remapped
  Vector3 crossProd{0, 0, 0};
  Vector3 smoothedMagneticHeading{0, 0, 0}, smoothedGravity{0, 0, 0};
  Quaternion baseRotation{1, 0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Quaternion finalRotation{1, 0, 0, 0};
  bool correctionOn = false;

  const Quaternion& Rotation() const { return finalRotation; }

  void Start() override;
  void Update() override { Rotate(); }
  void OnDestroy() override;

  // Nothing in the game calls it. Errors of the store reach the caller.
  void SetBaseRotation(const Quaternion& additionalRotation);
  // Throw NuitrackException from the runtime; loading throws StoredRotationError for a
  // refused text.
  void LoadBaseRotation();
  void SaveBaseRotation();
  void InitRotation();
  void Rotate();

 private:
  Routine StartRoutine();
  static inline SingletonSlot<IMURotation> instance;
};
