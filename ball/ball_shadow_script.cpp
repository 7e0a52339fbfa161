/*
 * Sizes the shadow once from the ball, then keeps it level just above the ground beneath it.
 */
#include "ball/ball_shadow_script.h"

#include "platform/engine/game_object.h"

void BallShadowScript::Start() {
  if (!Ball) return;
  Vector3 s = Ball->localScale();
  transform()->SetLocalScale({s.x * shadowMult, 0.03f, s.z * shadowMult});
}

void BallShadowScript::Update() {
  // Searched for until found, with Pole_All as the fallback ground.
  if (!playGround) playGround = GameObject::Find("Grass");
  if (!playGround) playGround = GameObject::Find("Pole_All");
  if (!Ball || !playGround) return;
  Vector3 b = Ball->position();
  transform()->SetRotation(Quat::identity);
  transform()->SetPosition({b.x, playGround->transform()->position().y + 0.01f, b.z});
}
