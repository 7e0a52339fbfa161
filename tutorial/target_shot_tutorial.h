// The tutorial's target exercise: when the tutorial raises OnFirstTry the first target shows;
// its hit shows the praise and waits for a "TutorialNextButton" press, which removes the ball,
// brings the ball buttons back and shows the second target; its hit ends the exercise with
// AllTargetsComplete. It never goes back. Scene objects are borrowed.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "tutorial/tutorial_script.h"

class GameObject;
class TextMesh;

class TargetShotTutorial : public Behaviour {
 public:
  // Both targets hit; the tutorial's goalkeeper step listens. Cleared with this object.
  static inline TutorialScript::OnTutorial AllTargetsComplete;

  Ref<GameObject> target1, target2;  // each with a TutorialTarget, inactive until called
  Ref<GameObject> infoClear;
  Ref<TextMesh> textInfo;
  Ref<GameObject> button1, button2;      // hand buttons (sensor play)
  Ref<GameObject> nosensor1, nosensor2;  // gaze drop buttons (sensorless play)
  int targetsDone = 0;

  void Start() override;
  void OnDestroy() override;

  void StartTutorial();
  void OnTargetDone();
  void ClearTable();

 private:
  void EndTutorial();
  void HideBallButtons();
  void ClearText();
};
