/*
 * StartTutorial arms EndTutorial on the goal event, and EndTutorial disarms itself before raising
 * FirstKickComplete, so one start gives one completion however many goals follow.
 */
#include "tutorial/first_kick_tutorial.h"

#include "ball/ball_manager.h"
#include "platform/engine/game_object.h"

void FirstKickTutorial::StartTutorial() {
  if (targetOnGate) targetOnGate->SetActive(true);
  BallManager::GoalEvent.Subscribe(this, &FirstKickTutorial::EndTutorial);
}

void FirstKickTutorial::EndTutorial() {
  BallManager::GoalEvent.Unsubscribe(this, &FirstKickTutorial::EndTutorial);
  if (targetOnGate) targetOnGate->SetActive(false);
  FirstKickComplete.Raise();
}

void FirstKickTutorial::OnDestroy() {
  TutorialScript::OnPressButton.Unsubscribe(this, &FirstKickTutorial::StartTutorial);
  // Drops a goal wait still pending when the object goes.
  BallManager::GoalEvent.Unsubscribe(this, &FirstKickTutorial::EndTutorial);
}
