// The view of a phone whose VR display is off: the camera rig follows the phone's motion
// sensors. Each frame the estimate `rotation` is integrated from the gyroscope's rate, levelled
// towards its gravity and pulled towards the compass's reference: fast once it is more than
// angleCorrectionOn off until it is within angleCorrectionOff, slowly (driftCorrectionRate)
// otherwise. The reference's smoothed readings are turned with the gyroscope, so a quick turn of
// the head leaves no gap behind. The rig's local rotation becomes `baseRotation` * `rotation`. The
// yaw-only room base rotation says which real direction is forward: a two-finger touch makes the
// current view direction forward, SetBaseRotation(Y180) (the menu's "GetAroundButton") turns it
// around. It is stored as the sensor runtime's configuration value "RoomBaseRotation" and read back
// at start.
//
// With the VR display enabled at start the VR runtime turns the camera: the rig is lifted by
// 0.05 m, only the rig's own camera stays enabled, the behaviour disables itself, and nothing
// is tracked or stored from then on.
//
// Put it on the rig: the object the headset turns. Its own camera is `rigCamera`, or (unset)
// the camera on its own object; every other camera on the rig and below is switched off with
// the VR display. `magCorrectionToggle` is optional and not read (the scene wires it to
// MagneticCorrectionToggle). Runtime errors of the configuration calls
// and a refused stored text are swallowed: loading then keeps the start's base rotation and
// skips InitRotation; saving leaves the stored value as it was.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class Camera;
class Toggle;

class SensorRotation : public Behaviour {
 public:
  // Starts without the VR display since the program started.
  static inline int times = 0;
  static inline const std::string ROOM_BASE_ROTATION = "RoomBaseRotation";
  static void ResetClassState() { times = 0; }
  // A two-finger touch made the current view direction forward (raised on every frame of it).
  static inline Event<> Recentred;

  // --- scene values --------------------------------------------------------------------
  Ref<Toggle> magCorrectionToggle;
  Ref<Camera> rigCamera;           // the rig's own camera where it sits on a child (the lens)
  bool RotationUse = true;         // clear: the frame's orientation update is skipped
  float dampCoeffVectors = 0.1f;   // per-frame smoothing of heading and gravity
  float dampCoeffMag = 1.f;        // gain of the magnetic correction, per second
  float angleCorrectionOn = 15.f;  // degrees of deviation that switch the correction on
  float angleCorrectionOff = 3.f;  // degrees below which it switches off
  // Degrees a second that the correction turns the view at most while it is switched off:
  // more than the gyroscope's drift, too slow to be seen.
  float driftCorrectionRate = 1.f;
  // How fast the drift seen against the compass and gravity is learnt, per second squared:
  // slow beside the correction's gain of 1 per second, so that it follows the drift and not
  // the compass's noise.
  float biasLearnRate = 0.1f;
  static constexpr float kMaxGyroBias = 0.05f;  // rad/s, about 3 degrees a second

  // --- state -----------------------------------------------------------------------------
  Vector3 magneticHeading{0, 0, 0};
  Vector3 gyroGravity{0, -1, 0};
  Vector3 gyroRateUnbiased{0, 0, 0};
  Vector3 gyroBias{0, 0, 0};  // the rate's drift as learnt, taken off it (head frame, rad/s)
  Vector3 smoothedMagneticHeading{0, 0, 0}, smoothedGravity{0, 0, 0};
  Vector3 crossProd{0, 0, 0};  // horizontal reference fixed by magnetic north
  bool magneticCorrectionOn = true;
  bool correctionOn = true;  // hysteresis state
  Quaternion baseRotation{1, 0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};

  void Start() override;
  void Update() override;

  // baseRotation = the yaw of additionalRotation * rotation^-1; then stored. Nothing happens
  // with the VR display on.
  void SetBaseRotation(const Quaternion& additionalRotation);
  void MagneticCorrectionToggle(bool isOn) { magneticCorrectionOn = isOn; }
  // Reads the stored yaw (nothing stored: no change). Throws NuitrackException from the
  // runtime and StoredRotationError for a refused text.
  void LoadBaseRotation();
  void SaveBaseRotation();
  void InitRotation();
  void Rotate();

 private:
  Routine StartRoutine();
  void SwitchToVrDisplay();
  void Correct(float dt);
  void LearnBias(const Quaternion& target, float gapDegrees, float dt);
  bool vrDisplay_ = false;
};
