// The player's rig, placed by the play scenes: the rigged avatar under BodyRotationElement, the
// head rig with the headset camera, the marker body and the feet, knees and shins
// (HeadSkeletonMover's templates), the sensorless head body, the hand colliders, the stepping
// joystick and the calibration behaviours. The geometry it assumes is in scenes/LAYOUT.md.
#pragma once

#include "platform/math/vecmath.h"

class GameObject;
class RiggedAvatar;
class Transform;
class TPoseCalibration;
class HeadSkeletonMover;
class Camera;

// The play scenes' geometry (scenes/LAYOUT.md): the scene frame is the sensor's frame.
namespace PitchLayout {
inline constexpr float kSensorHeight = 0.85f;     // the sensor above the floor
inline constexpr float kGrassY = -kSensorHeight;  // the pitch surface
inline constexpr float kPlayerZ = 2.5f;           // where the player stands, facing -z
inline constexpr float kBallSpotZ = 2.0f;   // the ball 0.5 m in front of him (a step, then a kick)
inline constexpr float kGoalLineZ = -9.0f;  // 11 m from the ball spot; goal centred on x = 0
}  // namespace PitchLayout

// The layers of the avatar's own model, body and head. The headset camera sits in the head and
// never draws it (where the round places the body the head can come round the lens). In
// head-only play the body stands still while the head turns, so its arms would fill the view:
// there the headset leaves the body out too. The third-person, free, TV and spectator cameras
// draw both.
inline constexpr int kAvatarBodyLayer = 8;
inline constexpr int kAvatarHeadLayer = 9;
// What the goal replay's camera leaves out because it shows stand-ins instead (the balls' and
// the keeper's own models) or must not see (its own board). Every other camera draws it.
inline constexpr int kLiveOnlyLayer = 10;

struct PlayerRigSettings {
  float calibrationTime = 1.5f;  // seconds the T-pose is held
  bool withCalibration = true;   // place a TPoseCalibration and CalibrationInfo
  float lerpFactor = 0.5f;       // marker smoothing per physics step
  int footFrames = 5;            // FootScript.NumberOfFrames
  float footVelocityFactor = 0.5f;
  bool legsAreTriggers = true;  // foot and shin colliders report overlaps instead of pushing
};

// What the rig made (borrowed; the scene owns them).
struct PlayerRig {
  GameObject* root = nullptr;                // "Player"
  RiggedAvatar* avatar = nullptr;            // on "Player"
  Transform* bodyRotationElement = nullptr;  // "BodyRotationElement"
  GameObject* headRig = nullptr;             // "HeadRig" (HeadSkeletonMover)
  HeadSkeletonMover* skeletonMover = nullptr;
  Transform* yAxisCorrection = nullptr;     // "YAxisCorrection"
  GameObject* headset = nullptr;            // "VRCamera", turned by the headset
  Camera* camera = nullptr;                 // on its child "camera2x", tagged "MainCamera"
  GameObject* headNoSensor = nullptr;       // "HeadNoSensor", tag "Head" (head-only play)
  GameObject* leftHand = nullptr;           // "LeftHandCollider", tag "Hand"
  GameObject* rightHand = nullptr;          // "RightHandCollider", tag "Hand"
  TPoseCalibration* calibration = nullptr;  // null without settings.withCalibration
};

// Places the rig in the scene being built. Call once per play scene, after the pitch.
PlayerRig PlacePlayerRig(const PlayerRigSettings& settings = {});
