/*
 * Each frame keeps or picks a living zombie, looks up the ball and its body if needed, and adds a
 * sideways step to the ball's velocity. The chosen zombie is kept until it is gone or its
 * HitPoints reach zero, so another that overtakes it does not take its place.
 */
#include "zombies/ball_zombie_magnet.h"

#include "ball/ball_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "zombies/zombie_animator_control.h"

namespace {
constexpr float kTowardsZombies = -0.2f;  // the ball's velocity z at most this
}

void BallZombieMagnet::FindZombie() {
  firstZombie = nullptr;
  float bestZ = 0;
  for (ZombieAnimatorControl* z : FindObjectsOfType<ZombieAnimatorControl>()) {
    if (z->HitPoints <= 0) continue;
    float zz = z->transform()->position().z;
    // The null test lets the first living zombie in whatever its z, so bestZ's starting 0 does not
    // shut out negative positions.
    if (!firstZombie || zz > bestZ) {
      firstZombie = z;
      bestZ = zz;
    }
  }
}

void BallZombieMagnet::Update() {
  if (!firstZombie || firstZombie->HitPoints <= 0) FindZombie();
  if (!ball) {
    ball = FindObjectOfType<BallManager>();
    rb = ball ? ball->GetComponent<Rigidbody>() : nullptr;
  }
  if (!firstZombie || !ball || !rb) return;
  Vector3 b = ball->transform()->position();
  Vector3 z = firstZombie->transform()->position();
  Vector3 v = rb->velocity();
  if (b.z > z.z && v.z <= kTowardsZombies) {
    // The step is not scaled by frame time. With XVALUE 0.1, a ball at x 0 and a zombie at x 1,
    // v.x goes from 0 to 0.1; equal x values take the negative step.
    v.x += z.x > b.x ? XVALUE : -XVALUE;
    rb->SetVelocity(v);
  }
}
