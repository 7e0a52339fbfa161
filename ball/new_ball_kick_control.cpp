/*
 * Hands out the class-wide speed limit and briefly switches the leg colliders off when a kick asks
 * for it.
 */
#include "ball/new_ball_kick_control.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

void NewBallKickControl::Start() {
  if (!chosenInMenu) spd = 15.f;
  rb.clear();
  for (Collider* leg : legs) {
    if (!leg) continue;
    leg->SetIsTrigger(false);
    // Null legs add no entry, so indexes here need not match those of `legs`. A leg without a body
    // adds null, which MassConfirm() skips.
    rb.push_back(leg->gameObject()->GetComponent<Rigidbody>());
  }
}

float NewBallKickControl::MassBlock() {
  if (!instance)
    instance = FindObjectOfType<NewBallKickControl>();
  else
    instance->StartCoroutine(instance->Block());
  return spd;
}

void NewBallKickControl::MassConfirm() {
  for (Rigidbody* body : rb)
    if (body) body->SetMass(Mass);
}

Routine NewBallKickControl::Block() {
  for (Collider* leg : legs)
    if (leg) leg->SetEnabled(false);
  co_await WaitForSeconds(0.5f);
  for (Collider* leg : legs)
    if (leg) leg->SetEnabled(true);
}
