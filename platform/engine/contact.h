// What a collision call receives. The physics layer fills it; behaviours read it.
#pragma once

#include "platform/math/vecmath.h"

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
  Collider* collider = nullptr;     // the other collider
  GameObject* gameObject = nullptr; // the other collider's object (its body's object if any)
  Rigidbody* rigidbody = nullptr;   // the other body, if any
  Transform* transform = nullptr;
  Vector3 impulse{0.f};             // total impulse of the contact this step
  Vector3 relativeVelocity{0.f};
  Vector3 point{0.f};               // one contact point, world space
  Vector3 normal{0.f};
};
