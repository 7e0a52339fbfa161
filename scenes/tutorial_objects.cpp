#include "scenes/tutorial_objects.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/color.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"
#include "scenes/ball_delivery.h"
#include "scenes/gaze_buttons.h"
#include "scenes/player_rig.h"
#include "scenes/ui_parts.h"
#include "tutorial/exercise_reminder.h"
#include "tutorial/target_shot_tutorial.h"
#include "tutorial/tutorial_script.h"
#include "tutorial/tutorial_target.h"

namespace TutorialObjects {
namespace {
using namespace PitchLayout;

// The text stands 3.5 m ahead of the player, its middle about 20 degrees above his eyes: read
// without turning the head, and out of the gaze of a player who looks at the ball or the goal.
const Vector3 kTextSpot{0, kGrassY + 2.95f, kPlayerZ - 3.5f};
// The pictures beside it on the player's left ("BackButton" is on his right, a little above his
// eyes, where free play hangs it).
const Vector3 kPictureSpot{2.1f, kGrassY + 2.95f, kPlayerZ - 3.5f};
// The next button under the text's panel, still 6 to 14 degrees above the eyes so that looking
// ahead does not press it.
const Vector3 kNextButtonSpot{0, kGrassY + 2.1f, kPlayerZ - 2.6f};
// The targets cover the two halves of the goal mouth in front of the net, where kicks and
// headers aimed inside the posts arrive: a target is hit, not grazed.
const Vector3 kTargetSize{2.4f, 1.8f, 0.15f};
const Vector3 kTarget1Spot{-1.4f, kGrassY + 1.1f, kGoalLineZ + 0.3f};
const Vector3 kTarget2Spot{1.4f, kGrassY + 1.1f, kGoalLineZ + 0.3f};

const Color kBoard{0.08f, 0.12f, 0.25f, 1};
const Color kSkin{0.93f, 0.75f, 0.6f, 1};
const Color kBallWhite{0.97f, 0.97f, 0.97f, 1};
const Color kButtonRed{0.85f, 0.15f, 0.1f, 1};
const Color kBoot{0.1f, 0.1f, 0.1f, 1};
const Color kArrow{1.f, 0.8f, 0.1f, 1};

// All objects face the player (turned half round: their local -z towards him).
GameObject* Facing(const char* name, const Vector3& spot) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(spot);
  go->transform()->SetRotation(Quat::Euler(0, 180, 0));
  return go;
}

// A drawn shape on a panel, `z` in front of it (towards the player).
void Shape(GameObject* panel, PrimitiveType type, Vector3 at, Vector3 size, Color color,
           Vector3 turn = Vector3{0.f}) {
  GameObject* go = GameObject::Create(panel->name + "Shape", panel->transform());
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalRotation(Quat::Euler(turn.x, turn.y, turn.z));
  auto* mesh = go->AddComponent<MeshRenderer>(type);
  mesh->size = size;
  mesh->material()->SetColor(color);
}

GameObject* Panel(const char* name, const Vector3& spot, Vector3 size) {
  GameObject* go = Facing(name, spot);
  auto* board = go->AddComponent<MeshRenderer>(PrimitiveType::Box);
  board->size = size;
  board->material()->SetColor(kBoard);
  return go;
}

// A hand on the red button (the button lights a ball's arrival) and a boot on a ball below.
GameObject* KickerPicture() {
  GameObject* p = Panel("infoKicker", kPictureSpot, {1.1f, 1.1f, 0.03f});
  Shape(p, PrimitiveType::Cylinder, {-0.2f, 0.25f, -0.04f}, {0.3f, 0.05f, 0.3f}, kButtonRed,
        {90, 0, 0});
  Shape(p, PrimitiveType::Box, {0.05f, 0.3f, -0.08f}, {0.28f, 0.16f, 0.05f}, kSkin);
  Shape(p, PrimitiveType::Box, {0.25f, 0.32f, -0.08f}, {0.22f, 0.1f, 0.04f}, kSkin);
  Shape(p, PrimitiveType::Box, {-0.1f, -0.25f, -0.06f}, {0.35f, 0.14f, 0.06f}, kBoot);
  Shape(p, PrimitiveType::Sphere, {0.22f, -0.25f, -0.08f}, {0.24f, 0.24f, 0.24f}, kBallWhite);
  return p;
}

// A head meeting a ball that comes in from the side.
GameObject* HeaderPicture() {
  GameObject* p = Panel("infoHeader", kPictureSpot, {1.1f, 1.1f, 0.03f});
  Shape(p, PrimitiveType::Sphere, {-0.1f, -0.05f, -0.08f}, {0.4f, 0.45f, 0.2f}, kSkin);
  Shape(p, PrimitiveType::Box, {-0.1f, -0.38f, -0.06f}, {0.16f, 0.2f, 0.05f}, kSkin);
  Shape(p, PrimitiveType::Sphere, {0.25f, 0.28f, -0.08f}, {0.22f, 0.22f, 0.22f}, kBallWhite);
  return p;
}

// An arrow to the menu button: from the picture, high on the player's left, across to "Menu" on
// his right a little lower (the panel's local +x is the player's right), with the button drawn
// at its tip.
GameObject* ExitPicture() {
  GameObject* p = Panel("infoExit", kPictureSpot, {1.1f, 1.1f, 0.03f});
  const Vector3 d = BallDelivery::kBackButtonSpot - kPictureSpot;
  const float across = std::sqrt(d.x * d.x + d.z * d.z);
  // Seen from the player the tip goes right and down; about the panel's z that is a turn of
  // minus the slope (the panel's z points away from him).
  const float slope = std::atan2(-d.y, across) * 57.29578f;
  GameObject* arrow = GameObject::Create("infoExitArrow", p->transform());
  arrow->transform()->SetLocalPosition({-0.08f, 0.05f, 0.f});
  arrow->transform()->SetLocalRotation(Quat::Euler(0, 0, -slope));
  Shape(arrow, PrimitiveType::Box, {-0.05f, 0.f, -0.05f}, {0.55f, 0.1f, 0.04f}, kArrow);
  Shape(arrow, PrimitiveType::Box, {0.2f, 0.07f, -0.05f}, {0.3f, 0.08f, 0.04f}, kArrow,
        {0, 0, -45});
  Shape(arrow, PrimitiveType::Box, {0.2f, -0.07f, -0.05f}, {0.3f, 0.08f, 0.04f}, kArrow,
        {0, 0, 45});
  Shape(p, PrimitiveType::Box, {0.38f, -0.28f, -0.05f}, {0.26f, 0.12f, 0.04f},
        {0.35f, 0.35f, 0.4f, 1.f});
  return p;
}

GameObject* Target(const char* name, const Vector3& spot) {
  GameObject* go = Facing(name, spot);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(kTargetSize);
  auto* face = go->AddComponent<MeshRenderer>(PrimitiveType::Box);
  face->size = kTargetSize;
  face->material()->SetColor(kButtonRed);
  Shape(go, PrimitiveType::Cylinder, {0, 0, -0.09f}, {1.2f, 0.02f, 1.2f}, kBallWhite, {90, 0, 0});
  Shape(go, PrimitiveType::Cylinder, {0, 0, -0.1f}, {0.5f, 0.02f, 0.5f}, kButtonRed, {90, 0, 0});
  go->AddComponent<TutorialTarget>();
  go->SetActive(false);
  return go;
}

TextMesh* Caption(const char* name, const char* text, const Vector3& spot, float size) {
  auto* mesh = Facing(name, spot)->AddComponent<TextMesh>(text);
  mesh->characterSize = size;
  return mesh;
}
}  // namespace

void Place(const BallDelivery::Delivery& delivery, Transform* keeperModel, GameObject* wallGuys,
           Text* scoreText) {
  GameObject* clear = Panel("infoClear", kTextSpot + Vector3{0, 0, -0.12f}, {3.2f, 0.9f, 0.03f});
  TextMesh* text = Caption("TutorialText", "", kTextSpot, 0.13f);
  GameObject* kicker = KickerPicture();
  GameObject* header = HeaderPicture();
  GameObject* exit = ExitPicture();
  for (GameObject* picture : {kicker, header, exit, clear}) picture->SetActive(false);
  // The exercise under way, low in the view while the instruction is cleared.
  GameObject* canvas = UiParts::Canvas("TutorialReminderCanvas");
  Text* reminder = UiParts::Label("TutorialReminder", canvas->transform(), "", {0.5f, 0.f}, {0, 72},
                                  {440, 34}, 20);
  reminder->color = {1.f, 0.88f, 0.35f, 1.f};
  reminder->raycastTarget = false;
  // Free play's name over the goal's celebration panel, so that "GOAL!" does not hide it; the
  // tutorial's just over the crossbar, under "Next" and the instruction over the line of sight,
  // so that it never stands in the instruction's way.
  TextMesh* freeCaption =
      Caption("FREEGAMEText", "FREE GAME", {0, kGrassY + 5.6f, kGoalLineZ}, 0.5f);
  TextMesh* tutorialCaption =
      Caption("TUTORIALText", "TUTORIAL", {0, kGrassY + 2.8f, kGoalLineZ}, 0.5f);
  tutorialCaption->gameObject()->SetActive(false);

  auto* script = GameObject::Create("Tutorial")->AddComponent<TutorialScript>();
  // The next button belongs to the tutorial: free mode removes it with the tutorial's object.
  GazeButtons::Button("TutorialNextButton", "Next", script->transform(), kNextButtonSpot,
                      {0.2f, 0.6f, 0.3f, 1.f})
      ->transform()
      ->SetRotation(Quat::Euler(0, 180, 0));
  script->infoClear = clear;
  script->infoKicker = kicker;
  script->infoHeader = header;
  script->infoExit = exit;
  script->tutorialText = text;
  canvas->transform()->SetParent(script->transform(), false);  // free mode removes it too
  auto* remind = script->gameObject()->AddComponent<ExerciseReminder>();
  remind->instruction = text;
  remind->reminder = reminder;
  // The finished training's time, under its last words in the panel (over "Next", not on it).
  TextMesh* time = Caption("TutorialTime", "", kTextSpot + Vector3{0, -0.4f, 0}, 0.09f);
  time->color = {1.f, 0.9f, 0.35f, 1.f};
  script->timeText = time;
  script->wallGuys = {wallGuys};
  script->goalKeeper = keeperModel->gameObject();
  script->goalKeeperAnimation = keeperModel->Find("GoalKeeperAnimation")->gameObject();
  script->rotationCollider = GameObject::Find("RotationBallTrigger");
  script->kickerButton = delivery.kickButton;
  script->headerButton = delivery.headButton;
  script->NoSensorButton1 = GameObject::Find("leftDrop");
  script->NoSensorButton2 = GameObject::Find("rightDrop");
  script->FREEGAMEText = freeCaption->gameObject();
  script->TUTORIALText = tutorialCaption->gameObject();
  if (scoreText) script->ScoreText = scoreText->gameObject();

  auto* targets = script->gameObject()->AddComponent<TargetShotTutorial>();
  targets->target1 = Target("Target1", kTarget1Spot);
  targets->target2 = Target("Target2", kTarget2Spot);
  targets->infoClear = clear;
  targets->textInfo = text;
  targets->button1 = delivery.kickButton;
  targets->button2 = delivery.headButton;
  targets->nosensor1 = script->NoSensorButton1;
  targets->nosensor2 = script->NoSensorButton2;
}
}  // namespace TutorialObjects
