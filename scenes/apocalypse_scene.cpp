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

constexpr Color kDusk{1.f, 0.72f, 0.5f, 1.f};
constexpr Color kNightSky{0.09f, 0.07f, 0.16f, 1.f};
constexpr Color kDeadGrass{0.46f, 0.56f, 0.3f, 1.f};
constexpr Color kEarth{0.36f, 0.26f, 0.17f, 1.f};
constexpr Color kStone{0.62f, 0.62f, 0.66f, 1.f};
constexpr Color kCarving{0.2f, 0.2f, 0.23f, 1.f};
const Quaternion kFacingPlayer = Quat::Euler(0, 180, 0);  // shows the player its -z side

// The end of a game and the prompt for the next: one panel straight ahead, its top just under
// eye height, inside the view when looking ahead and under the score board over the goal. It
// is laid out for 3 m away and hangs 1.6 m away at that scale, nearer than a zombie comes (the
// one that swung falls 2 m away) so that no body covers it.
constexpr float kEndDistance = 1.6f;
constexpr float kEndScale = kEndDistance / 3.f;
const Vector3 kEndSpot{0, kGrassY + GazeButtons::kEyeHeight - 0.3f * kEndScale,
                       kPlayerZ - kEndDistance};

void PlaceOnEndSpot(GameObject* go) {
  go->transform()->SetPositionAndRotation(kEndSpot, kFacingPlayer);
  go->transform()->SetLocalScale(Vector3{kEndScale});
}
const Vector3 kScoreSpot{0, kGrassY + 3.2f, kSpawnZ - 1.f};

// A low sun behind the player: it lights the sides of the zombies and headstones he sees, and
// the ambient keeps the grass and the shadowed sides readable at dusk.
void LightTheDusk(Camera* camera) {
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->SetRotation(Quat::Euler(25, 200, 0));
  auto* light = sun->AddComponent<Light>();
  light->color = kDusk;
  light->intensity = 1.f;
  light->ambient = 0.45f;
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

// A headstone: a slab with a rounded top and "R.I.P." carved on the side the player sees.
void Headstone(float x, Transform* yard) {
  GameObject* stone = Slab("Headstone", {x, 0.25f, -1.1f}, {0.45f, 0.5f, 0.12f}, kStone, yard);
  GameObject* top = GameObject::Create("Top", stone->transform());
  top->transform()->SetLocalPosition({0, 0.25f, 0});
  top->transform()->SetLocalRotation(Quat::Euler(90, 0, 0));
  auto* round = top->AddComponent<MeshRenderer>(PrimitiveType::Cylinder);
  round->size = {0.45f, 0.06f, 0.45f};
  round->material()->SetColor(kStone);
  GameObject* words = GameObject::Create("Carving", stone->transform());
  words->transform()->SetLocalPosition({0, 0.08f, 0.065f});
  words->transform()->SetLocalRotation(kFacingPlayer);
  auto* text = words->AddComponent<TextMesh>("R.I.P.");
  text->characterSize = 0.12f;
  text->color = kCarving;
}

// The graveyard strip with its headstones and the two ends of the spawn line.
GameObject* BuildGraveyard(ZombieSpawner& spawner) {
  GameObject* yard = GameObject::Create("Graveyard");
  yard->transform()->SetPosition({0, kGrassY, kSpawnZ});
  Transform* t = yard->transform();
  Slab("Earth", {0, 0.005f, 0}, {2 * kSpawnHalfWidth + 1.f, 0.01f, 1.6f}, kEarth, t);
  for (int i = 0; i < 5; ++i) Headstone(-kSpawnHalfWidth + 1.5f * static_cast<float>(i), t);
  GameObject* start = GameObject::Create("SpawnStart", t);
  start->transform()->SetLocalPosition({-kSpawnHalfWidth, 0, 0});
  GameObject* finish = GameObject::Create("SpawnFinish", t);
  finish->transform()->SetLocalPosition({kSpawnHalfWidth, 0, 0});
  spawner.SpawnStart = start->transform();
  spawner.SpawnFinish = finish->transform();
  return yard;
}

// The panel's lines, top to bottom, in metres from its spot, each with its line height: the
// end board's "GAME OVER", score and best, then the prompt's caption over "Again" (0.35 m
// tall). From 3 m away it all lies between 7 degrees above and 17 below the view's centre,
// each line clear of the next.
constexpr float kGameOverY = 0.5f, kGameOverSize = 0.2f;
constexpr float kEndScoreY = 0.27f, kEndScoreSize = 0.12f;
constexpr float kEndBestY = 0.12f, kEndBestSize = 0.08f;
constexpr float kCaptionY = -0.07f, kCaptionSize = 0.08f;
constexpr float kAgainY = -0.4f;
constexpr Color kPlate{0.06f, 0.05f, 0.09f, 1.f};

TextMesh* PanelText(const char* name, Transform* parent, float y, float size, Color color) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition({0, y, 0});
  auto* text = go->AddComponent<TextMesh>("");
  text->characterSize = size;
  text->color = color;
  return text;
}

// A restart prompt: a caption over the gaze button "Button".
GameObject* RestartPrompt(const char* name, const char* caption) {
  GameObject* prompt = GameObject::Create(name);
  PlaceOnEndSpot(prompt);
  PanelText("Caption", prompt->transform(), kCaptionY, kCaptionSize, Colors::white)->text = caption;
  // A strip behind the caption (the end board's plate covers it after a game).
  Slab("Strip", {0, kCaptionY, 0.07f}, {1.4f, 0.14f, 0.02f}, kPlate, prompt->transform());
  GazeButtons::Button("Button", "Again", prompt->transform(), {0, kAgainY, 0},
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

constexpr Color kGameOverInk{0.95f, 0.25f, 0.18f, 1.f};

// The end board over the restart prompt, hidden until a game ends.
void BuildEndBoard(ZombieModeScore& score) {
  GameObject* board = GameObject::Create("ZombieGameOver");
  PlaceOnEndSpot(board);
  // The plate behind the lines, down to the prompt's caption.
  Slab("Plate", {0, 0.25f, 0.06f}, {1.6f, 0.84f, 0.03f}, kPlate, board->transform());
  PanelText("GameOverText", board->transform(), kGameOverY, kGameOverSize, kGameOverInk)->text =
      "GAME OVER";
  score.endScoreText =
      PanelText("EndScoreText", board->transform(), kEndScoreY, kEndScoreSize, kScoreInk);
  score.endBestText =
      PanelText("EndBestText", board->transform(), kEndBestY, kEndBestSize, Colors::white);
  score.endBoard = board;
  board->SetActive(false);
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
  // over seeds 1-20 a game lasts 91-144 s kicking and 161-181 s heading the machines' balls.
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
  BuildEndBoard(*score);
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
