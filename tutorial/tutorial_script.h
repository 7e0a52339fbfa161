// The guided tutorial in the free-play scene: a chain of steps, each showing an instruction on
// the 3D text with a picture panel and waiting for one trigger (a "TutorialNextButton" press, a
// goal, a ball request or the end of the target exercise). Each step arms the next step's
// handler and each handler disarms itself when it runs, so the chain only moves forward and
// every step runs once; a trigger no step waits for is ignored. Without a sensor the chain
// starts with its own intro and joins at the header steps (heading only).
//
// The menu's "TutorialMode" press sets TutorialActivation and "FreeMode" clears it; at start a
// clear flag removes the tutorial's object. Every scene object is borrowed and placed by the
// scene; ScoreText is optional.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

class GameObject;
class TextMesh;

class TutorialScript : public Behaviour {
 public:
  using OnTutorial = Event<>;

  // Whether the free-play scene runs the tutorial.
  static inline bool TutorialActivation = false;

  static inline OnTutorial OnStartTutorial;  // offered, never raised
  static inline OnTutorial OnPressButton;    // the kick-button step shows
  static inline OnTutorial OnFirstTry;       // the target exercise begins
  static inline OnTutorial OnShotStreak;     // the goalkeeper step shows

  Ref<GameObject> infoKicker, infoHeader, infoClear, infoExit;  // picture panels
  std::vector<Ref<GameObject>> wallGuys;                        // hidden for the whole tutorial
  Ref<TextMesh> tutorialText;
  // Optional: the training's time against the best one (BestScores) when it is finished,
  // "TIME 2:31" over "BEST 2:10" or "NEW BEST!".
  Ref<TextMesh> timeText;
  float startedAt = 0.f;  // when the tutorial began (Time::time)
  Ref<GameObject> goalKeeper, goalKeeperAnimation;
  Ref<GameObject> rotationCollider;
  Ref<GameObject> kickerButton, headerButton;        // hand buttons (sensor play)
  Ref<GameObject> NoSensorButton1, NoSensorButton2;  // gaze drop buttons (sensorless)
  Ref<GameObject> ScoreText;                         // optional
  Ref<GameObject> FREEGAMEText, TUTORIALText;
  Vector3 initGK{0.f}, initGKAnim{0.f};

  void Start() override;
  void OnDestroy() override;

  // Step handlers (reached through the event subscriptions).
  void OnStartTutorialInvoke();
  void OnPressButtonInvoke();
  void OnHeaderPart1();
  void OnHeaderPart2();
  void OnHeaderPart3();
  void OnFirstTryInvoke();
  void OnShotStreakInvoke();
  void OnShotStreakInvoke2();
  void Congrutalation();

 private:
  void OnStartTutorialWithoutSensor();
  void AddedPictureOff();
  void preFirstStrike();
  void EndTutorial();
  void ShowTime();
  Routine OnFirstTryInvoke2();

  void Show(const char* text, bool lower);
  void BallButtons(bool on);
};
