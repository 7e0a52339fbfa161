// Presses menu and tool buttons by gaze. Every frame a ray goes from this object (it sits with
// the player's VR camera) along its forward axis; a button is pressed once the ray has rested
// on pressable objects for the dwell time, shown on `slider`. What a press does depends only on
// the hit object's name (see Press in the .cpp).
//
// Scene references are borrowed; `slider` is required, the control objects are optional.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class Slider;

class ButtonPusherControl : public Behaviour {
 public:
  using noArgFunc = Event<>;
  // "Button" pressed: the arcade round or a zombie wave starts.
  static inline noArgFunc startGameEvent;
  // "TutorialNextButton" pressed.
  static inline noArgFunc tutorialNextPressed;
  // "BackButton" pressed.
  static inline noArgFunc tutorialExitEvent;

  // Raised at every press, before the press acts (its sound, say).
  Event<> onPress;

  // --- scene values --------------------------------------------------------------------
  int mask = ~0;  // layers the gaze ray can hit
  Ref<Slider> slider;
  float time = 1.5f;     // dwell still needed
  float maxtime = 1.5f;  // full dwell; the slider's maximum
  Ref<GameObject> SensorButton, SensorButtonHead, Monitor, RotationCollider;
  Ref<GameObject> HeadsetButton, HeadsetButton2;
  Ref<GameObject> TurnArounButton;
  Ref<Transform> leftDropMashine, rightDropMashine;
  static constexpr float kRayLength = 50.f;
  static constexpr float kCooldown = 2.f;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Puts `target` on layer 6 for `seconds`, then back on layer 5.
  Routine ButtonsCooldown(float seconds, Ref<GameObject> target);

  // What the ray rested on in this frame's tick (null when nothing); for the aiming mark.
  GameObject* aimed() const { return aimed_.get(); }

  // A click on the desktop: the button the ray from `origin` along `direction` meets (on the
  // gaze's layers, not on "empty") is pressed at once, as a full dwell would press it ("mass+"
  // and "mass-" step once). Returns the pressed object, or null when the ray meets none.
  GameObject* Click(const Vector3& origin, const Vector3& direction);
  // The same for the active button of that name wherever it hangs (a recorded click played
  // back). Returns whether there was one.
  bool ClickNamed(const std::string& name);

 private:
  void NothingHit();
  void Hit(GameObject* hit);
  void Press(GameObject* pressed);
  void PressNow(GameObject* pressed);
  void ChooseMode(GameObject* pressed, const char* scene);
  void Drop(GameObject* pressed, float x, Transform* machine);
  void ShowTime();
  int emptyLayer_ = -1;  // the layer named "empty", looked up at start
  Ref<GameObject> aimed_;
};
