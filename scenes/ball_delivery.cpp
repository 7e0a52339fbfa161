#include "scenes/ball_delivery.h"

#include "ball/ball_drop_script.h"
#include "ball/new_ball_kick_control.h"
#include "ball/spawn_button.h"
#include "ball/touch_spawn_ball.h"
#include "calibration/sensor_presense_changes.h"
#include "flow/button_pusher_control.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/gaze_buttons.h"
#include "scenes/player_rig.h"

namespace BallDelivery {
namespace {
using namespace PitchLayout;

// Where the hand buttons float: at the player's hip height, a little in front of him and to
// either side, out of the way of the legs and of the T-pose.
const Vector3 kKickButtonSpot{-0.45f, kGrassY + 1.15f, kPlayerZ - 0.4f};  // the right hand's side
const Vector3 kHeadButtonSpot{0.45f, kGrassY + 1.15f, kPlayerZ - 0.4f};   // the left hand's side
// The drop machines stand 5.5 m in front of the player, throwing from 1 m above the grass, one
// on either side; a throw moves its machine sideways: the left one ("leftDrop" and the head button)
// to x in [4.6, 7.6], the right one ("rightDrop") to x in [-7.7, -4.7].
const Vector3 kDropMachineSpot{6.1f, kGrassY + 1.f, kPlayerZ - 5.5f};
const Vector3 kRightMachineSpot{-6.2f, kGrassY + 1.f, kPlayerZ - 5.5f};

// The gaze buttons stand around the player's line of sight, out of the way of play: "BackButton"
// on his right a little above his eyes (in view, under the tutorial's panel), the two drop buttons
// of head-only play at eye height on either side. They are turned to show the player (looking along
// -z) their captions.
const Vector3 kLeftDropSpot{1.4f, kGrassY + 1.65f, kPlayerZ - 2.f};
const Vector3 kRightDropSpot{-1.4f, kGrassY + 1.65f, kPlayerZ - 2.f};

// A drop machine: a box that throws at the player's head (set by the caller).
void Part(Transform* machine, const char* name, PrimitiveType type, Vector3 at, Vector3 size,
          Color color, Vector3 turn = Vector3{0.f}) {
  GameObject* go = GameObject::Create(std::string(machine->gameObject()->name) + name, machine);
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalRotation(Quat::Euler(turn.x, turn.y, turn.z));
  auto* mesh = go->AddComponent<MeshRenderer>(type);
  mesh->size = size;
  mesh->material()->SetColor(color);
}

}  // namespace

void DressDropMachine(Transform* m) {
  const Color frame{0.2f, 0.22f, 0.26f, 1}, housing{0.1f, 0.3f, 0.75f, 1},
      hopper{0.85f, 0.85f, 0.88f, 1}, ball{0.97f, 0.97f, 0.97f, 1};
  Part(m, "Base", PrimitiveType::Box, {0, -0.97f, 0}, {0.7f, 0.06f, 0.7f}, frame);
  Part(m, "Post", PrimitiveType::Cylinder, {0, -0.62f, 0}, {0.12f, 0.66f, 0.12f}, frame);
  Part(m, "Housing", PrimitiveType::Box, {0, -0.05f, -0.05f}, {0.56f, 0.5f, 0.62f}, housing);
  Part(m, "Barrel", PrimitiveType::Cylinder, {0, 0.f, 0.36f}, {0.26f, 0.3f, 0.26f}, frame,
       {90, 0, 0});
  Part(m, "Hopper", PrimitiveType::Box, {0, 0.32f, -0.1f}, {0.5f, 0.24f, 0.5f}, hopper);
  Part(m, "HopperBall1", PrimitiveType::Sphere, {-0.11f, 0.47f, -0.12f}, Vector3{0.22f}, ball);
  Part(m, "HopperBall2", PrimitiveType::Sphere, {0.11f, 0.47f, -0.06f}, Vector3{0.22f}, ball);
}

namespace {

BallDropScript* DropMachine(const char* name, const Vector3& spot, const Pitch::Objects& pitch,
                            const Prefab& ball, Transform* player) {
  GameObject* machine = GameObject::Create(name);
  machine->transform()->SetPosition(spot);
  DressDropMachine(machine->transform());
  auto* dropper = machine->AddComponent<BallDropScript>();
  dropper->ballTemplate = ball;
  dropper->grass = pitch.grass;
  dropper->player = player;
  dropper->gate = pitch.centerOfGate;
  return dropper;
}

GameObject* FacingButton(const char* name, const char* caption, const Vector3& spot) {
  GameObject* go = GazeButtons::Button(name, caption, nullptr, spot, {0.35f, 0.35f, 0.4f, 1.f});
  go->transform()->SetRotation(Quat::Euler(0, 180, 0));
  return go;
}

}  // namespace

Delivery Build(const Pitch::Objects& pitch, Transform* player) {
  Delivery d;
  Prefab ball = Pitch::BallTemplate();

  GameObject* spot = GameObject::Create("BallSpot");
  spot->transform()->SetPosition({0, kGrassY + Pitch::kBallRadius + 0.02f, kBallSpotZ});
  GameObject* spawnerObject = GameObject::Create("BallSpawner");
  d.spawner = spawnerObject->AddComponent<TouchSpawnBall>();
  d.spawner->ballTemplate = ball;
  d.spawner->spawnBallPoint = spot->transform();
  d.spawner->centerOfGate = pitch.centerOfGate;
  d.spawner->grass = pitch.grass;
  d.spawner->player = player;

  d.kickButton = Pitch::PlaceButton("KickButton", ButtonType::kick, kKickButtonSpot)->gameObject();
  d.headButton = Pitch::PlaceButton("HeadButton", ButtonType::head, kHeadButtonSpot)->gameObject();

  d.dropper = DropMachine("DropMachine", kDropMachineSpot, pitch, ball, player);
  d.rightDropper = DropMachine("RightDropMachine", kRightMachineSpot, pitch, ball, player);

  // The solid-kick limit lives here; the player's legs stay triggers in free play (foot and
  // shin kicks), so it has no legs to make solid.
  GameObject::Create("KickControl")->AddComponent<NewBallKickControl>();
  return d;
}
GameObject* PlaceBackButton() {
  GameObject* back = FacingButton("BackButton", "Menu", kBackButtonSpot);
  GazeButtons::SetWidth(back, kBackButtonWidth);
  return back;
}

// The gaze on the headset camera and what it presses here. With a sensor the hand buttons are
// the controls and the drop buttons are hidden; without one it is the other way round.
void PlaceGazeControls(const PlayerRig& rig, const Delivery& d) {
  ButtonPusherControl* gaze = GazeButtons::AddGaze(rig.headset, GazeButtons::DwellSlider());
  PlaceBackButton();
  gaze->HeadsetButton = FacingButton("leftDrop", "Ball", kLeftDropSpot);
  gaze->HeadsetButton2 = FacingButton("rightDrop", "Ball", kRightDropSpot);
  gaze->SensorButton = d.kickButton;
  gaze->SensorButtonHead = d.headButton;
  gaze->RotationCollider = GameObject::Find("RotationBallTrigger");
  gaze->leftDropMashine = d.dropper->transform();
  gaze->rightDropMashine = d.rightDropper->transform();
}

// The objects of one kind of play only. Without the sensor nothing may spawn a resting ball
// (the spawner's own ball 4 s in would replace a thrown one in mid-air) and the hand buttons
// go; the drop buttons and the right machine are for head-only play.
void SwitchBySensor(const Delivery& d, const PlayerRig& rig) {
  auto* changes =
      GameObject::Create("SensorPresenseChanges")->AddComponent<SensorPresenseChanges>();
  changes->OnlySensorObjects = {d.spawner->gameObject(), d.kickButton, d.headButton};
  changes->OnlyNoSensorObjects = {GameObject::Find("leftDrop"), GameObject::Find("rightDrop"),
                                  d.rightDropper->gameObject(), rig.headNoSensor};
}
}  // namespace BallDelivery
