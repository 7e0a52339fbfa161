// Game-side facade of the current PhysicsWorld (PhysicsWorld::Current()): ray casts and gravity.
// Without a world, ray casts hit nothing, gravity() is the default and SetGravity throws
// std::logic_error.
#pragma once

#include <limits>

#include "platform/math/vecmath.h"
#include "platform/physics/layer_mask.h"

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;      // the collider hit (borrowed, valid this frame)
  Rigidbody* rigidbody = nullptr;    // its body, if any
  GameObject* gameObject = nullptr;  // the collider's object
  Transform* transform = nullptr;    // the body's transform, else the collider's
  Vector3 point{0.f};
  Vector3 normal{0.f};
  float distance = 0.f;
};

namespace Physics {
inline constexpr int kIgnoreRaycastLayer = 1 << 2;
inline constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
inline constexpr int kAllLayers = ~0;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr Vector3 kDefaultGravity{0.f, -9.81f, 0.f};
// Contacts meeting slower than this (metres per second along the normal) do not bounce, so that
// resting and rolling bodies settle; a game engine's usual value.
inline constexpr float kBounceThreshold = 2.f;
// A continuous body's trigger that moves farther than this in one step was put there (a
// teleport, tracking found again): it is not swept along the way.
inline constexpr float kMaxSweep = 1.f;

// The closest collider along the ray from `origin` in `direction` (any length) within
// `maxDistance`, among colliders on the layers of `layerMask`. Triggers are hit too; a collider
// the ray starts inside is not. Returns false (hit untouched) when nothing is hit or the
// direction is zero.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
             float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers);

Vector3 gravity();  // m/s^2; kDefaultGravity at start
void SetGravity(const Vector3& g);
}  // namespace Physics
