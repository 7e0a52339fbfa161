// A first-kick exercise: its start shows the target on the goal and waits for a goal, which
// hides the target and raises FirstKickComplete. Nothing in the game starts it yet; the
// kick-button step's OnPressButton is where it would.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "tutorial/tutorial_script.h"

class GameObject;

class FirstKickTutorial : public Behaviour {
 public:
  static inline TutorialScript::OnTutorial FirstKickComplete;

  Ref<GameObject> targetOnGate;  // optional

  void OnDestroy() override;

 private:
  friend class FirstKickTutorialTest;
  void StartTutorial();
  void EndTutorial();
};
