/*
 * Plays whichever of the two particle systems is set at each goal, from Start until OnDestroy
 * unsubscribes.
 */
#include "flow/fire_work_control.h"

#include "ball/ball_manager.h"
#include "platform/render/particle_system.h"

void FireWorkControl::Start() { BallManager::GoalEvent.Subscribe(this, &FireWorkControl::Fire); }

void FireWorkControl::OnDestroy() {
  BallManager::GoalEvent.Unsubscribe(this, &FireWorkControl::Fire);
}

void FireWorkControl::Fire() {
  if (fire1) fire1->Play();
  if (fire2) fire2->Play();
}
