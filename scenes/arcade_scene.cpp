#include "scenes/arcade_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "ball/attack_point_changer.h"
#include "ball/ball_drop_script.h"
#include "ball/ball_manager.h"
#include "ball/new_ball_kick_control.h"
#include "ball/score_manager.h"
#include "bodies/humanoid_inv_kinematic.h"
#include "bodies/rigged_avatar.h"
#include "flow/button_pusher_control.h"
#include "flow/keeper_skill.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/ball_delivery.h"
#include "scenes/celebration.h"
#include "scenes/gaze_buttons.h"
#include "scenes/keeper_figures.h"
#include "scenes/pitch.h"
#include "scenes/play_scene.h"
#include "scenes/player_rig.h"
#include "scenes/round_flow.h"
#include "scenes/scene_mirroring.h"
#include "scenes/score_boards.h"
#include "scenes/shot_board.h"
#include "scenes/tracking_views.h"
#include "sensorlink/game_mode_params.h"

namespace {
using namespace PitchLayout;

// Every attack point stands 0.4 m behind a ball spot as far from the goal line's centre as
// free play's (11 m), in the direction its angle turns the player to face the goal: point i
// at goal + 11.4 (sin rot_i, 0, cos rot_i), so that Y(rot_i + 180) faces him at the goal.
// The first point is the player's own spot (0.1 m in front of where he stands).
constexpr float kPointDistance = kBallSpotZ + 0.4f - kGoalLineZ;
// A point's drop machine (head-only play) stands where free play has its own: 6.1 m to the
// player's left and 5.5 m in front of him, 1 m above the grass, turned with the point.
const Vector3 kDropperOffset{6.1f, 1.f, -5.5f};

Vector3 PointSpot(float rot) {
  const float r = rot * 0.017453292f;
  return {kPointDistance * std::sin(r), kGrassY, kGoalLineZ + kPointDistance * std::cos(r)};
}

// The five points: child 0 a marker disc on the grass, child 1 the drop machine.
std::vector<Ref<Transform>> PlaceAttackPoints(const AttackPointChanger& rots) {
  std::vector<Ref<Transform>> points;
  GameObject* all = GameObject::Create("AttackPoints");
  for (size_t i = 0; i < rots.rot.size(); ++i) {
    const float rot = rots.rot[i];
    GameObject* point = GameObject::Create("AttackPoint" + std::to_string(i), all->transform());
    point->transform()->SetPositionAndRotation(PointSpot(rot), Quat::Euler(0, rot, 0));
    GameObject* marker = GameObject::Create("Marker", point->transform());
    marker->transform()->SetLocalPosition({0, 0.01f, 0});
    auto* disc = marker->AddComponent<MeshRenderer>(PrimitiveType::Cylinder);
    disc->size = {0.8f, 0.01f, 0.8f};
    disc->sharedMaterial()->SetColor({0.95f, 0.95f, 0.95f, 1.f});
    GameObject* dropper = GameObject::Create("Dropper", point->transform());
    dropper->transform()->SetLocalPosition(kDropperOffset);
    BallDelivery::DressDropMachine(dropper->transform());
    points.push_back(point->transform());
  }
  return points;
}

// The arcade ball waits 0.4 m in front of the first point, towards the goal, parked
// (kinematic) until a foot kicks it or the round starts it: the tracked body's solid markers
// appearing at the first frames would otherwise push it about.
BallManager* PlaceBall(const Pitch::Objects& pitch, Transform* player, const Vector3& point) {
  Vector3 toGoal = Vec3::Normalized(pitch.centerOfGate->position() - point);
  Vector3 spot = point + toGoal * 0.4f;
  spot.y = kGrassY + Pitch::kBallRadius + 0.02f;
  GameObject* ball = Pitch::BallTemplate().Place(spot, Quat::identity);
  ball->GetComponent<Rigidbody>()->SetIsKinematic(true);
  auto* bm = ball->GetComponent<BallManager>();
  bm->player = player;
  bm->grass = pitch.grass;
  bm->CenterOfGate = pitch.centerOfGate;
  return bm;
}

// The head-only drop machine: one BallDropScript under a parent of its own, which the round
// switches off in sensor play.
void PlaceHeadOnlyDelivery(const Pitch::Objects& pitch, Transform* player, const PlayerRig& rig,
                           const Vector3& at) {
  GameObject* parent = GameObject::Create("HeadOnlyDelivery");
  GameObject* machine = GameObject::Create("DropMachine", parent->transform());
  machine->transform()->SetPosition(at);
  auto* drop = machine->AddComponent<BallDropScript>();
  drop->ballTemplate = Pitch::BallTemplate();
  drop->Head = rig.headRig->transform();
  drop->grass = pitch.grass;
  drop->player = player;
  drop->gate = pitch.centerOfGate;
}

// After the round flow, whose start sets the head-only keeper's move factor.
void PlaceKeeperSkill(const KeeperFigures::Placed& figures) {
  auto* skill = GameObject::Create("KeeperSkill")->AddComponent<KeeperSkill>();
  Transform* keeper = figures.keeperModel->GetChild(0);
  skill->keeper = keeper->gameObject()->GetComponent<HumanoidInvKinematic>();
  if (Transform* zone = figures.keeperModel->Find("GoalKeeperTrigger"))
    skill->keeperZone = zone->gameObject()->GetComponent<BoxCollider>();
  if (Transform* zone = figures.wallGuys->transform()->Find("WallSlot0/WallTrigger"))
    skill->wallZone = zone->gameObject()->GetComponent<BoxCollider>();
  // With the sensor the bot's spread shots beat a keeper at the plain slide limit about 6.5
  // times in 10, at the top of normal's 4-7 band; half as quick again brings it to about 5.7.
  skill->sensorSpeed = 1.5f;
  // Headed balls come at the keeper at about half a kick's speed: head-only he slides at most
  // half as far per pass, so that a header placed away from his middle can beat him.
  skill->headOnlySpeed = 0.33f;
  skill->headOnlyReach = 0.92f;
}

void PlaceGaze(const PlayerRig& rig) {
  GazeButtons::AddGaze(rig.camera->gameObject(), GazeButtons::DwellSlider());
  BallDelivery::PlaceBackButton();
}
}  // namespace

void BuildArcadeScene() {
  // The menu sets the arcade flag when it loads this scene; a scene entered directly gets it
  // too.
  GameModeParams::arcadeMode = true;
  const auto [pitch, playerSpot, rig] = PlayScene::Build(PlayScene::Sky::Day);
  GameObject::Create("KickControl")->AddComponent<NewBallKickControl>();

  GameObject* changerObject = GameObject::Create("AttackPointChanger");
  auto* changer = changerObject->AddComponent<AttackPointChanger>();
  changer->SpawnPoints = PlaceAttackPoints(*changer);
  changer->Ball = PlaceBall(pitch, playerSpot, changer->SpawnPoints[0]->position());
  changer->Player = rig.avatar;
  changer->GatePoint = pitch.centerOfGate;
  changer->BodyRotationElement = rig.bodyRotationElement;
  PlaceHeadOnlyDelivery(pitch, playerSpot, rig, changer->SpawnPoints[0]->GetChild(1)->position());

  KeeperFigures::Placed figures = KeeperFigures::Place();
  changer->AnimationGoalKeeper = figures.animatedKeeper;
  changer->wallGuys = figures.wallGuys;

  const ShotBoard::Objects board = ShotBoard::Place();
  GameModeChanger* round = RoundFlow::Place(rig, board);
  PlaceKeeperSkill(figures);
  ScoreBoards::PlaceRoundRecord(board);
  ScoreBoards::PlaceDuel(board);
  ScoreBoards::PlaceKickReadout(rig.camera);
  // The arcade has no TV camera: its goals are seen again from a broadcast spot high behind
  // the attack points.
  GameObject* angle = GameObject::Create("ReplayAngle");
  angle->transform()->SetPosition({2.5f, kGrassY + 4.5f, kPlayerZ + 6.f});
  angle->transform()->LookAt(Vector3{0, kGrassY + 0.6f, kGoalLineZ + 3.f});
  ScoreBoards::PlaceReplay(rig, figures.keeperModel, angle->transform());
  Celebration::Place({0, kGrassY, kGoalLineZ}, rig.camera);
  PlaceGaze(rig);
  TrackingViews::Placed views = TrackingViews::Place(rig);
  RoundFlow::HangPromptsOnCalibrationView(*round, *views.calibrationView);
  // The round moves the player, the ball and the wall, switches the attack points' droppers and
  // the head-only delivery; the keeper's and the wall players' whole poses are shown.
  std::vector<std::string> mirrored = {"WallGuys",         "WallSlot0",
                                       "WallSlot1",        "WallSlot2",
                                       "HeadOnlyDelivery", "HeadOnlyDelivery/DropMachine",
                                       "GoalKeeper"};
  for (const std::string& bone : SceneMirroring::FigureBones("GoalKeeper"))
    mirrored.push_back(bone);
  for (const char* wall : {"WallPlayer0", "WallPlayer1", "WallPlayer2"}) {
    mirrored.push_back(wall);
    for (const std::string& bone : SceneMirroring::FigureBones(wall)) mirrored.push_back(bone);
  }
  for (const Ref<Transform>& point : changer->SpawnPoints)
    mirrored.push_back(point->name() + "/Dropper");
  SceneMirroring::Place(mirrored);
}

void RegisterArcadeScene(Engine& engine) { engine.RegisterScene("arcadeScene", BuildArcadeScene); }
