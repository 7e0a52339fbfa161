#include "scenes/apocalypse_scene.h"

#include "ball/ball_drop_script.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"
#include "scenes/ball_delivery.h"
#include "scenes/gaze_buttons.h"
#include "scenes/pitch.h"
#include "scenes/play_scene.h"
#include "scenes/player_rig.h"
#include "scenes/scene_mirroring.h"
#include "scenes/tracking_views.h"
#include "scenes/ui_parts.h"
#include "scenes/zombie_figure.h"
#include "zombies/ball_zombie_magnet.h"
#include "zombies/zombie_mode_score.h"
#include "zombies/zombie_spawner.h"

namespace {
using namespace PitchLayout;

// The spawn line: 7.5 m in front of the player, 6 m wide. A zombie walks 5.5 m of it (it stops
// 2 m short) at 0.3 m/s after its 2.5 s climb: about 21 s from the ground to its first swing.
constexpr float kSpawnZ = kPlayerZ - 7.5f;
constexpr float kSpawnHalfWidth = 3.f;
// Head-only play has no kicks, only the drop machines' balls headed back: the graveyard comes
// 1.5 m closer, inside the machines' line (z = -3), so that the throws cross the zombies' way.
const Vector3 kNoSensorMove{0, 0, 1.5f};
// The ball's sideways pull towards the nearest zombie, per frame (about 1.2 m/s over a 0.3 s
// flight at 60 frames a second): a near miss becomes a hit, a wide shot stays wide.
constexpr float kMagnetPull = 0.07f;

constexpr Color kDusk{1.f, 0.55f, 0.35f, 1.f};
constexpr Color kNightSky{0.09f, 0.07f, 0.16f, 1.f};
constexpr Color kDeadGrass{0.16f, 0.24f, 0.12f, 1.f};
constexpr Color kEarth{0.2f, 0.14f, 0.09f, 1.f};
constexpr Color kStone{0.42f, 0.42f, 0.45f, 1.f};
const Quaternion kFacingPlayer = Quat::Euler(0, 180, 0);  // shows the player its -z side

// The restart prompt: where "BackButton" is mirrored, high on the player's left.
const Vector3 kRestartSpot{1.6f, kGrassY + 2.6f, kPlayerZ - 2.2f};
const Vector3 kScoreSpot{0, kGrassY + 3.2f, kSpawnZ - 1.f};

void LightTheDusk(Camera* camera) {
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->SetRotation(Quat::Euler(14, -60, 0));  // low in the sky
  auto* light = sun->AddComponent<Light>();
  light->color = kDusk;
  light->intensity = 0.7f;
  light->ambient = 0.25f;
  camera->backgroundColor = kNightSky;
}

GameObject* Slab(const char* name, const Vector3& at, const Vector3& size, Color color,
                 Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  auto* mesh = go->AddComponent<MeshRenderer>(PrimitiveType::Box);
  mesh->size = size;
  mesh->material()->SetColor(color);
  return go;
}

// The graveyard strip with its headstones and the two ends of the spawn line.
GameObject* BuildGraveyard(ZombieSpawner& spawner) {
  GameObject* yard = GameObject::Create("Graveyard");
  yard->transform()->SetPosition({0, kGrassY, kSpawnZ});
  Transform* t = yard->transform();
  Slab("Earth", {0, 0.005f, 0}, {2 * kSpawnHalfWidth + 1.f, 0.01f, 1.6f}, kEarth, t);
  for (int i = 0; i < 5; ++i) {
    float x = -kSpawnHalfWidth + 1.5f * static_cast<float>(i);
    Slab("Headstone", {x, 0.3f, -1.1f}, {0.45f, 0.6f, 0.12f}, kStone, t);
  }
  GameObject* start = GameObject::Create("SpawnStart", t);
  start->transform()->SetLocalPosition({-kSpawnHalfWidth, 0, 0});
  GameObject* finish = GameObject::Create("SpawnFinish", t);
  finish->transform()->SetLocalPosition({kSpawnHalfWidth, 0, 0});
  spawner.SpawnStart = start->transform();
  spawner.SpawnFinish = finish->transform();
  return yard;
}

// A restart prompt: a caption over the gaze button "Button".
GameObject* RestartPrompt(const char* name, const char* caption) {
  GameObject* prompt = GameObject::Create(name);
  prompt->transform()->SetPositionAndRotation(kRestartSpot, kFacingPlayer);
  GameObject* text = GameObject::Create("Caption", prompt->transform());
  text->transform()->SetLocalPosition({0, 0.35f, 0});
  auto* mesh = text->AddComponent<TextMesh>(caption);
  mesh->characterSize = 0.07f;
  mesh->color = Colors::white;
  GazeButtons::Button("Button", "Again", prompt->transform(), Vec3::zero,
                      {0.55f, 0.12f, 0.1f, 1.f});
  return prompt;
}

constexpr Color kScoreInk{0.9f, 0.85f, 0.3f, 1.f};

TextMesh* ScoreBoard() {
  GameObject* board = GameObject::Create("ZombieScore");
  board->transform()->SetPositionAndRotation(kScoreSpot, kFacingPlayer);
  auto* text = board->AddComponent<TextMesh>("0");
  text->characterSize = 0.3f;
  text->color = kScoreInk;
  return text;
}

// The score on the screen, in the upper left of each eye's view (where free play counts its
// goals), so that it stays in view while the player looks down at a zombie or a ball.
Text* ScoreLabel() {
  GameObject* canvas = UiParts::Canvas("ZombieScoreCanvas");
  Text* text = UiParts::Label("ZombieScoreText", canvas->transform(), "", {0.f, 1.f}, {110, -30},
                              {200, 40}, 28);
  text->color = kScoreInk;
  text->raycastTarget = false;
  return text;
}

void BuildZombieMode() {
  GameObject* mode = GameObject::Create("ZombieMode");
  auto* spawner = mode->AddComponent<ZombieSpawner>();
  auto* score = mode->AddComponent<ZombieModeScore>();
  spawner->zombieTemplate = ZombieFigure::Template();
  spawner->body = BuildGraveyard(*spawner);
  spawner->noSensMovingVector = kNoSensorMove;
  // The ramp: for 45 s a zombie every 9 s at 0.3 m/s, as a game starts; then the interval
  // halves every 150 s (6.4 s at 2 minutes, 4.5 s at 3.25, 3.5 s from 4) and each minute adds
  // a third to the walking speed; from 145 s on every zombie takes two hits. Played by the bot
  // over seeds 1-20 a game lasts 76-120 s kicking and 161-186 s heading the machines' balls.
  spawner->rampAfter = 45.f;
  spawner->cooldownHalfTime = 150.f;
  spawner->respawnCooldownMin = 3.5f;
  spawner->speedGrowth = 1.f / 180.f;
  spawner->toughAfter = 145.f;
  spawner->sensRestart = RestartPrompt("SensorRestart", "T-pose, or look here, to play");
  spawner->nosensRestart = RestartPrompt("NoSensorRestart", "Look here to play again");
  score->ZS = spawner;
  score->preString = "Score: ";
  score->textZombiePoints = ScoreLabel();
  score->text3DZombiePoints = ScoreBoard();
  score->UpdateScore();
  GameObject* magnet = GameObject::Create("BallMagnet");
  magnet->AddComponent<BallZombieMagnet>()->XVALUE = kMagnetPull;
  magnet->AddComponent<ZBallsTypeChanger>();
}
}  // namespace

void BuildApocalypseScene() {
  const auto [pitch, playerSpot, rig] = PlayScene::Build(PlayScene::Sky::OwnLight);
  pitch.grass->gameObject()->GetComponent<MeshRenderer>()->material()->SetColor(kDeadGrass);
  pitch.teamMate->SetActive(false);  // nobody plays along with the dead
  LightTheDusk(rig.camera);
  BallDelivery::Delivery delivery = BallDelivery::Build(pitch, playerSpot);
  delivery.dropper->Head = rig.headRig->transform();
  delivery.rightDropper->Head = rig.headRig->transform();
  BallDelivery::PlaceGazeControls(rig, delivery);
  BallDelivery::SwitchBySensor(delivery, rig);
  TrackingViews::Place(rig);
  BuildZombieMode();
  SceneMirroring::Place({"DropMachine", "RightDropMachine", "leftDrop", "rightDrop", "KickButton",
                         "KickButton/RedSphere", "HeadButton", "HeadButton/RedSphere",
                         "SensorRestart", "NoSensorRestart"});
}

void RegisterApocalypseScene(Engine& engine) {
  engine.RegisterScene("apocalypseScene", BuildApocalypseScene);
}
