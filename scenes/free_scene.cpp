#include "scenes/free_scene.h"

#include "ball/ball_drop_script.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/ball_delivery.h"
#include "scenes/celebration.h"
#include "scenes/gaze_buttons.h"
#include "scenes/keeper_figures.h"
#include "scenes/pitch.h"
#include "scenes/play_scene.h"
#include "scenes/player_rig.h"
#include "scenes/scene_mirroring.h"
#include "scenes/score_boards.h"
#include "scenes/tracking_views.h"
#include "scenes/tutorial_objects.h"
#include "scenes/tv_camera.h"

namespace {
using namespace PitchLayout;

// The TV build's camera: behind the player and above him, looking over his shoulder at the
// goal, so that the TV shows him, the ball and the goal together.
const Vector3 kTvCameraSpot{0.8f, kGrassY + 2.6f, kPlayerZ + 3.5f};
const Vector3 kTvCameraTarget{0, kGrassY + 0.8f, kGoalLineZ + 4.f};

}  // namespace

void BuildFreeScene() {
  const auto [pitch, playerSpot, rig] = PlayScene::Build(PlayScene::Sky::Day);
  BallDelivery::Delivery delivery = BallDelivery::Build(pitch, playerSpot);
  delivery.dropper->Head = rig.headRig->transform();
  delivery.rightDropper->Head = rig.headRig->transform();
  BallDelivery::PlaceGazeControls(rig, delivery);
  BallDelivery::SwitchBySensor(delivery, rig);
  GameObject* tv = TvCamera::Place(kTvCameraSpot, kTvCameraTarget, rig.camera->gameObject());
  const Celebration::Objects shown = Celebration::Place({0, kGrassY, kGoalLineZ}, rig.camera);
  Celebration::PlaceShotTally(shown.scoreText);
  ScoreBoards::PlaceKickReadout(rig.camera);
  TrackingViews::Place(rig);
  // The goalkeeper waits, switched off, for the tutorial's last step to bring him on; free
  // play has no wall either.
  Transform* keeper = KeeperFigures::PlaceKeeper();
  ScoreBoards::PlaceReplay(rig, keeper, tv->transform());
  keeper->gameObject()->SetActive(false);
  GameObject* wall = KeeperFigures::PlaceWall();
  wall->SetActive(false);
  TutorialObjects::Place(delivery, keeper, wall, shown.scoreText);
  // The drop machine moves with each throw; the gaze and the hand buttons show and hide the
  // buttons and the buttons' cool-down spheres.
  std::vector<std::string> mirrored = {
      "DropMachine", "RightDropMachine",     "leftDrop",
      "rightDrop",   "KickButton",           "KickButton/RedSphere",
      "HeadButton",  "HeadButton/RedSphere", "GoalKeeper"};
  for (const std::string& bone : SceneMirroring::FigureBones("GoalKeeper"))
    mirrored.push_back(bone);
  SceneMirroring::Place(mirrored);
}

void RegisterFreeScene(Engine& engine) { engine.RegisterScene("freeScene", BuildFreeScene); }
