/*
 * Turns a resting gaze, a desktop click or a replayed click into a button's action. Update casts
 * the ray, and Hit counts `time` down from maxtime until it calls Press, while NothingHit restarts
 * the count. Click and ClickNamed skip the dwell and go through PressNow. Press picks the action
 * by the object's name, and it reaches the rest of the game through static events, static mode
 * flags and scene loads.
 */
#include "flow/button_pusher_control.h"

#include <optional>
#include <stdexcept>

#include "ball/ball_drop_script.h"
#include "ball/new_ball_kick_control.h"
#include "calibration/sensor_rotation.h"
#include "flow/difficulty.h"
#include "flow/duel_match.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/slider.h"
#include "sensorlink/game_mode_params.h"
#include "tutorial/tutorial_script.h"

namespace {
const Quaternion kY180 = Quat::Euler(0, 180, 0);

// Accepts null because the control objects are optional in a scene.
void Deactivate(GameObject* go) {
  if (go) go->SetActive(false);
}
}  // namespace

void ButtonPusherControl::Start() {
  emptyLayer_ = LayerMask::NameToLayer("empty");
  slider->SetMaxValue(maxtime);
  slider->SetMinValue(0.f);
  const bool noSensor = GameModeParams::NoSensor;
  // The turn-around button stays in sensorless play, and with a sensor only in the mode menu.
  if (!noSensor && SceneManager::activeSceneName() != "changeModeScene")
    Deactivate(TurnArounButton.get());
  if (noSensor) Deactivate(Monitor.get());
  // A scene without SensorButton skips everything below, including hiding the slider and the right
  // drop machine.
  if (!SensorButton) return;
  if (noSensor) {
    Deactivate(SensorButton.get());
    Deactivate(SensorButtonHead.get());
    Deactivate(Monitor.get());
    Deactivate(RotationCollider.get());
  } else {
    Deactivate(HeadsetButton.get());
    Deactivate(HeadsetButton2.get());
    Deactivate(slider->gameObject());
    // Sensor play keeps one drop machine: the left one, as placed.
    if (leftDropMashine && rightDropMashine) Deactivate(rightDropMashine->gameObject());
  }
}

void ButtonPusherControl::Update() {
  RaycastHit hit;
  if (Physics::Raycast(transform()->position(), transform()->forward(), hit, kRayLength, mask)) {
    aimed_ = hit.collider->gameObject();
    Hit(aimed_.get());
  } else {
    aimed_ = nullptr;
    NothingHit();
  }
}

void ButtonPusherControl::NothingHit() {
  GameObject* sliderObject = slider->gameObject();
  if (!GameModeParams::NoSensor && sliderObject->activeSelf() &&
      !TutorialScript::TutorialActivation)
    sliderObject->SetActive(false);
  // Restarts the dwell but keeps a longer one: after "leftDrop" sets 1.5 + 0.6 = 2.1 s, looking
  // away doesn't shorten it.
  time = std::max(maxtime, time);
  ShowTime();
}

void ButtonPusherControl::Hit(GameObject* hit) {
  if (GameObject* marker = slider->marker()) marker->SetActive(true);
  // Resting on the "empty" layer restarts the dwell. Moving from one pressable object straight to
  // another doesn't, so the time already spent carries over.
  if (hit->layer == emptyLayer_) {
    time = maxtime;
  } else {
    time -= Time::deltaTime();
  }
  if (!GameModeParams::NoSensor && !slider->gameObject()->activeSelf())
    slider->gameObject()->SetActive(true);
  // The two speed buttons fire once 1 s is left, which is 0.5 s of gaze with the default 1.5 s,
  // and then repeat at that pace while looked at. Resetting `time` also keeps them from reaching
  // the full press below.
  if (time <= 1.f) {
    if (hit->name == "mass+") {
      onPress.Raise();
      NewBallKickControl::MassPlus();
      time = maxtime;
    }
    if (hit->name == "mass-") {
      onPress.Raise();
      NewBallKickControl::MassMinus();
      time = maxtime;
    }
  }
  if (time > 0.f) {
    ShowTime();
    return;
  }
  // Reset before Press, because "leftDrop" sets its own longer dwell there and a later reset would
  // wipe it out.
  time = maxtime;
  onPress.Raise();
  Press(hit);
  ShowTime();
}

GameObject* ButtonPusherControl::Click(const Vector3& origin, const Vector3& direction) {
  RaycastHit hit;
  if (!Physics::Raycast(origin, direction, hit, kRayLength, mask)) return nullptr;
  GameObject* button = hit.collider->gameObject();
  if (button->layer == emptyLayer_) return nullptr;
  PressNow(button);
  return button;
}

// Applies the ray's conditions without a ray: active, on a layer in `mask`, not on "empty", and
// with a collider. Distance and anything in front don't count, and the first match wins.
bool ButtonPusherControl::ClickNamed(const std::string& name) {
  for (GameObject* go : Engine::Current().objects()) {
    if (!go || go->name != name || !go->activeInHierarchy() || go->layer == emptyLayer_) continue;
    if (!((mask >> go->layer) & 1) || !go->GetComponent<Collider>()) continue;
    PressNow(go);
    return true;
  }
  return false;
}

void ButtonPusherControl::PressNow(GameObject* pressed) {
  time = maxtime;
  onPress.Raise();
  // The speed buttons are handled here because Press has no branch for them.
  if (pressed->name == "mass+") {
    NewBallKickControl::MassPlus();
  } else if (pressed->name == "mass-") {
    NewBallKickControl::MassMinus();
  } else {
    Press(pressed);
  }
  ShowTime();
}

// Names are compared exactly. One without a branch does nothing here, though onPress has already
// been raised for it.
void ButtonPusherControl::Press(GameObject* pressed) {
  const std::string& name = pressed->name;
  if (name == "ArcadeMode" || name == "DuelMode") {
    ChooseMode(pressed, "arcadeScene");
    GameModeParams::arcadeMode = true;
    if (name == "DuelMode")
      DuelMatch::Begin();
    else
      DuelMatch::Reset();
  } else if (name == "FreeMode") {
    ChooseMode(pressed, "freeScene");
    GameModeParams::arcadeMode = false;
    TutorialScript::TutorialActivation = false;
  } else if (name == "TutorialMode") {
    ChooseMode(pressed, "freeScene");
    GameModeParams::arcadeMode = false;
    TutorialScript::TutorialActivation = true;
  } else if (name == "ZombieMode") {
    ChooseMode(pressed, "apocalypseScene");
    GameModeParams::arcadeMode = false;
  } else if (name == "BackButton") {
    tutorialExitEvent.Raise();
    SceneManager::LoadScene("changeModeScene");
  } else if (name == "Button") {
    startGameEvent.Raise();
  } else if (std::optional<DifficultyLevel> level = Difficulty::ForButton(name)) {
    Difficulty::Set(*level);
    Debug::Log(std::string("engine: keeper ") + Difficulty::Name(*level));
  } else if (name == "TutorialNextButton") {
    tutorialNextPressed.Raise();
    StartCoroutine(ButtonsCooldown(kCooldown, pressed));
  } else if (name == "GetAroundButton") {
    if (SensorRotation* s = FindObjectOfType<SensorRotation>()) s->SetBaseRotation(kY180);
    Debug::Log("turnAround");
  } else if (name == "leftDrop") {
    // For a random value from 0 to 1 the ball's x runs from 7.6 down to 4.6; on the right it runs
    // from -7.7 up to -4.7.
    Drop(pressed, 7.6f - 3.f * Random::value(), leftDropMashine.get());
    time = maxtime + 0.6f;
  } else if (name == "rightDrop") {
    Drop(pressed, 3.f * Random::value() - 7.7f, rightDropMashine.get());
  }
}

void ButtonPusherControl::ChooseMode(GameObject* pressed, const char* scene) {
  // A physics step of 0.01 s, or 100 steps per second of game time, set for whichever mode is
  // chosen.
  Time::SetFixedDeltaTime(0.01f);
  // Hides the button's grandparent object, and with it the button's whole group, before the scene
  // is loaded.
  Transform* parent = pressed->transform()->parent();
  if (parent && parent->parent()) parent->parent()->gameObject()->SetActive(false);
  SceneManager::LoadScene(scene);
}

// A machine that throws by itself (its own BallDropScript) throws; otherwise the scene's first
// dropper does, and the machine only shows where.
void ButtonPusherControl::Drop(GameObject* pressed, float x, Transform* machine) {
  StartCoroutine(ButtonsCooldown(kCooldown, pressed));
  BallDropScript* dropper = machine ? machine->GetComponent<BallDropScript>() : nullptr;
  if (!dropper) dropper = FindObjectOfType<BallDropScript>();
  if (!dropper)
    throw std::logic_error(pressed->name + " pressed in a scene without a drop machine");
  dropper->DropBall(x);
  // Only x follows the throw; the machine keeps its height and depth.
  if (machine) {
    Vector3 p = machine->position();
    machine->SetPosition({x, p.y, p.z});
  }
}

void ButtonPusherControl::ShowTime() { slider->SetValue(time); }

// `target` is taken by value so that the coroutine holds its own Ref across the wait. It is tested
// again afterwards, since the object may have been destroyed meanwhile.
Routine ButtonPusherControl::ButtonsCooldown(float seconds, Ref<GameObject> target) {
  target->layer = 6;
  co_await WaitForSeconds(seconds);
  if (target) target->layer = 5;
}

// These events are static and would otherwise keep their listeners after this object is gone.
// Clearing drops everyone's subscriptions, so a listener that lives on must subscribe again.
void ButtonPusherControl::OnDestroy() {
  startGameEvent.Clear();
  tutorialNextPressed.Clear();
  tutorialExitEvent.Clear();
}
