// The stepping joystick: would move the play-area centre when the player steps out of its
// circle. Holds the class-wide references to the two foot objects and the play-area centre that
// the feet and the skeleton placement add to their positions.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class JoyStick : public Behaviour {
 public:
  float range = 0;  // half the world x scale, taken at start
  float speed = 0;  // distance moved per frame when armed (scene)
  bool JoystickEnabled = true;

  // The foot objects (borrowed; null until a foot starts).
  inline static Ref<Transform> leftFoot;
  inline static Ref<Transform> rightFoot;
  inline static Vector3 center{0, 0, 0};
  inline static bool CalibrationDone = false;

  // The play-area centre. Setting it resets the centre to zero (the value is not used) and
  // arms the joystick.
  static Vector3 JoyStickCenter() { return center; }
  static void SetJoyStickCenter(const Vector3& ignored);

  void Start() override;
  void Update() override;
};
