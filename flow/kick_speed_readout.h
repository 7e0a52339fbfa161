// The kick's speed in the headset: after every kick or header that the ball's speed report
// follows (BallManager::SpeedShown, the shot board's display speed), "97 km/h" stands near the
// ball's path for `showTime` seconds, turned to the viewer, with "NEW BEST!" under it when the
// kick beats the fastest one kept (BestScores). The reports of one strike (within
// kStrikeTime) show the fastest of them. Each speed put on the text is logged as
// "kick speed 97 km/h". The fastest kick of the scene is offered to the best scores when the
// scene ends (not in play: storing writes the preferences file).
//
// `text` is borrowed and required, `viewer` optional; its object is moved to each kick. Nothing
// here allocates once started.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class BallManager;
class TextMesh;

class KickSpeedReadout : public Behaviour {
 public:
  static constexpr double kStrikeTime = 0.3;  // reports this close are one kick's

  Ref<TextMesh> text;     // scene
  Ref<Transform> viewer;  // scene, optional: the headset camera the text turns to
  float showTime = 2.f;   // seconds
  float lead = 0.25f;     // the readout stands where the ball will be this much later
  float lift = 0.45f;     // metres over that point
  int sceneBest = 0;      // the fastest kick shown in this scene, km/h

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Show(BallManager* ball, float shown);

 private:
  int kept_ = 0;  // the best kept when the scene began (0: none)
  double hideAt_ = -1;
  int shown_ = 0;  // km/h on the text
  double shownAt_ = -1e9;
};
