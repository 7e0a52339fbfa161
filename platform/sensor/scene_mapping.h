// Where the sensor's room frame lies in the scene: the virtual player turns scene points
// (look-at, touch) into the room frame, and the headset's pose back into the scene.
//
// Room frame: the sensor's axes before its tilt, origin at the sensor, metres (body_model.h).
// scene = roomToScene * room + sensorInScene. The default is the identity: the play scenes are
// laid out in the sensor's room frame (scenes/LAYOUT.md), so a player at the default spot
// stands at (0, -0.85, 2.5) looking along -z, at the sensor and the goal behind it. A scene
// may set another mapping. Main thread only.
#pragma once

#include "platform/math/vecmath.h"

struct SceneMapping {
  Quaternion roomToScene{1, 0, 0, 0};
  Vector3 sensorInScene{0, 0, 0};

  Vector3 ToScene(const Vector3& room) const { return roomToScene * room + sensorInScene; }
  Vector3 ToRoom(const Vector3& scene) const {
    return glm::inverse(roomToScene) * (scene - sensorInScene);
  }
  // The headset's rotation for a head joint's orientation (rest: the face along the room's
  // -z, the headset's forward +z).
  Quaternion HeadsetRotation(const Quaternion& headJoint) const {
    return glm::normalize(roomToScene * headJoint * glm::angleAxis(Mathf::PI, Vector3{0, 1, 0}));
  }

  static SceneMapping& Current();
};
