// A target of the tutorial's exercise: a ball ("Ball" tag) that hits it raises targetComplete
// and the target goes (it counts once). Anything else touching it does nothing.
#pragma once

#include "platform/engine/component.h"
#include "tutorial/tutorial_script.h"

class TutorialTarget : public Behaviour {
 public:
  static inline TutorialScript::OnTutorial targetComplete;

  void OnCollisionEnter(const Collision& c) override;
};
