#include "scenes/keeper_figures.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bodies/humanoid_inv_kinematic.h"
#include "bodies/ik_legs_control.h"
#include "bodies/ragdoll_activator.h"
#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/ragdoll.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "scenes/figure_clips.h"
#include "scenes/humanoid.h"
#include "scenes/player_rig.h"

namespace KeeperFigures {
namespace {
using namespace PitchLayout;
using B = HumanBone;

// --- the figures ---------------------------------------------------------------------------

// A hunting figure: the shared humanoid with its ragdoll, an animator playing `stance` while
// it hunts, and the IK model, its bones tagged `tag`. Its object sits at the hips (the point
// the keeper slides towards the ball), above `floor` where its feet stand; it faces +z.
HumanoidInvKinematic* PlaceHunter(const std::string& name, Transform* parent, const Vector3& floor,
                                  const char* tag, FigureKit kit,
                                  const FigureClips::ClipPtr& stance) {
  const float pivot = HumanoidRestJoints()[Index(B::Waist)].y;
  GameObject* root = GameObject::Create(name, parent);
  root->transform()->SetPosition(floor + Vector3{0, pivot, 0});
  HumanoidBones bones = BuildHumanoidSkeleton(root->transform());
  Transform* waist = bones[B::Waist];
  waist->SetLocalPosition(waist->localPosition() - Vector3{0, pivot, 0});
  for (Transform* bone : bones.bone) bone->gameObject()->tag = tag;
  Ragdoll* ragdoll = Ragdoll::Build(*root, HumanoidRagdollBones(bones));
  auto* animator = root->AddComponent<Animator>();
  for (int i = 0; i < kHumanBoneCount; ++i)
    animator->SetBone(static_cast<B>(i), bones.bone[static_cast<size_t>(i)]);
  animator->SetController(FigureClips::Single(stance));
  // The IK model stands in the stance until its first hunt: every touch of the ball shows it
  // (the animator runs only while hunting), and its rest pose is the T-pose.
  animator->Evaluate(0.f);
  auto* activator = root->AddComponent<RagdollActivator>();
  for (Rigidbody* rb : ragdoll->bodies()) activator->ragdoll.push_back(rb);
  GameObject* model = GameObject::Create(name + "IKModel", root->transform());
  auto* ikMesh = model->AddComponent<SkinnedMeshRenderer>();
  DressHumanoid(*ikMesh, bones, root->transform()->forward(), LookOf(kit));
  ikMesh->SetEnabled(false);
  auto* figure = root->AddComponent<HumanoidInvKinematic>();
  figure->IKMesh = ikMesh;
  return figure;
}

// The animated figure shown while the hunter idles: the same person in its stance, standing
// at `floor` under `parent`; its model is the hunter's AnimationMesh.
Transform* PlaceStanding(HumanoidInvKinematic* hunter, const std::string& name, Transform* parent,
                         const Vector3& floor, FigureKit kit, const FigureClips::ClipPtr& stance) {
  FigureSettings s;
  s.name = name;
  s.kit = kit;
  s.position = floor;
  s.controller = FigureClips::Single(stance);
  s.ragdoll = false;
  Figure standing = PlaceFigure(s);
  standing.root->transform()->SetParent(parent);
  hunter->AnimationMesh = standing.model;
  return standing.root->transform();
}

// --- the keeper ----------------------------------------------------------------------------

// The keeper stands 0.5 m in front of the line, in the middle of the goal.
constexpr float kKeeperLineOffset = 0.5f;

// The keeper's zone: a ball entering it wakes the keeper. It spans the goal's width with 0.6 m
// to spare on either side, a little over the crossbar, and reaches 4 m out from the line (3.5 m
// in front of the keeper): the keeper's time to react.
const Vector3 kKeeperZoneSize{8.5f, 3.f, 4.f};

// The keeper's values. A shot at 15-19 m/s is in the zone for about 0.2 s: some 12 IK passes
// at 60 frames a second. Before the fourth goal the keeper moves 3 % of the way to the ball
// each pass, at most 0.09 m (5.4 m/s): about 1 m over the hunt, and with his reach of about
// 0.9 m he gets to shots within some 2 m of the middle, not to those placed near a post.
// From the fourth goal `moveFactor` takes over: 4 % of the way (more than 3 %, so that he is
// quicker off the mark), within 0.09 + 0.05 a goal per pass. Twenty spread shots from the
// first point (tests/scenes/arcade/keeper_shots_test.cpp): 11 goals, 9 saves.
constexpr float kKeeperMaxVelocity = 0.09f;
constexpr float kKeeperMoveFactor = 0.04f;
// The lean turns a third of the way to the ball's side each pass: a dive that builds over a
// few frames (0.1 s to most of the way) instead of a snap; the hands are on their IK goals
// from the first pass anyway.
constexpr float kKeeperSlerp = 0.35f;
// Down for 2 s after a hunt, then back in the stance (the ball is put back 1 s after it stops).
constexpr float kKeeperReviveTime = 2.f;

GameObject* Zone(const char* name, Transform* parent, const Vector3& centre, const Vector3& size) {
  GameObject* zone = GameObject::Create(name, parent);
  zone->tag = "GoalKeeperTrigger";
  zone->transform()->SetPosition(centre);
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return zone;
}

// Foot targets on the grass under the keeper's ankles, stepping in the endless gait.
void PlaceFeet(HumanoidInvKinematic* keeper, Transform* parent, const Vector3& floor) {
  GameObject* legs = GameObject::Create("KeeperLegs", parent);
  auto* control = legs->AddComponent<IKLegsControl>();
  const auto joints = HumanoidRestJoints();
  for (B ankle : {B::LeftAnkle, B::RightAnkle}) {
    const bool left = ankle == B::LeftAnkle;
    GameObject* target = GameObject::Create(left ? "LLeg" : "RLeg", parent);
    target->transform()->SetPosition(floor + joints[Index(ankle)]);
    (left ? control->left : control->right) = target->transform();
    (left ? keeper->LLeg : keeper->RLeg) = target->transform();
  }
  control->body = keeper->transform();
  control->LegUpTime = 0.2f;
}

// --- the wall ------------------------------------------------------------------------------

// Three players 0.45 m apart, 5 m out from the goal line and a little to the left of the
// middle (the re-placement moves them anywhere in x [-3, 3], z [-7, -2] outside the arcade).
constexpr int kWallPlayers = 3;
const Vector3 kWallStart{-0.45f, kGrassY, kGoalLineZ + 5.f};
// A struck player is knocked back towards the goal and a little up: 30 N s on its hips,
// enough to topple it without flinging it.
const Vector3 kWallForce{0, 8, -30};
constexpr float kWallForceMultiply = 1.f;
// It lies for 3 s before it stands again.
constexpr float kWallReviveTime = 3.f;

}  // namespace

// Each player under a slot of its own (the object the re-placement moves), the hunting
// figure its first child at the slot, the standing one beside it.
GameObject* PlaceWall() {
  GameObject* wall = GameObject::Create("WallGuys");
  const float pivot = HumanoidRestJoints()[Index(B::Waist)].y;
  for (int i = 0; i < kWallPlayers; ++i) {
    const std::string n = std::to_string(i);
    const Vector3 floor = kWallStart + Vector3{0.45f * i, 0, 0};
    GameObject* slot = GameObject::Create("WallSlot" + n, wall->transform());
    slot->transform()->SetPosition(floor + Vector3{0, pivot, 0});
    HumanoidInvKinematic* player =
        PlaceHunter("WallPlayer" + n, slot->transform(), floor, "WallKeeper", FigureKit::WallPlayer,
                    FigureClips::WallStance());
    PlaceStanding(player, "WallPlayerAnimation" + n, slot->transform(), floor,
                  FigureKit::WallPlayer, FigureClips::WallStance());
    player->WallMod = true;
    player->forceVector = kWallForce;
    player->forceMultiply = kWallForceMultiply;
    player->ReviveTime = kWallReviveTime;
    // The wall's zone, beside the first player, 1 m deep in front of the row.
    if (i == 0)
      Zone("WallTrigger", slot->transform(), floor + Vector3{0.45f, 1.f, 0.8f},
           {0.45f * kWallPlayers + 0.6f, 2.f, 1.f});
  }
  return wall;
}

Transform* PlaceKeeper() {
  GameObject* model = GameObject::Create("GoalKeeperModel");
  model->transform()->SetPosition({0, kGrassY, kGoalLineZ});
  const Vector3 floor{0, kGrassY, kGoalLineZ + kKeeperLineOffset};
  HumanoidInvKinematic* keeper = PlaceHunter("GoalKeeper", model->transform(), floor, "GoalKeeper",
                                             FigureKit::Goalkeeper, FigureClips::KeeperReady());
  keeper->goalKeeperMaximumVelocity = kKeeperMaxVelocity;
  keeper->moveFactor = kKeeperMoveFactor;
  keeper->slerpFactor = kKeeperSlerp;
  keeper->ReviveTime = kKeeperReviveTime;
  PlaceStanding(keeper, "GoalKeeperAnimation", model->transform(), floor, FigureKit::Goalkeeper,
                FigureClips::KeeperReady());
  Zone("GoalKeeperTrigger", model->transform(),
       {0, kGrassY + kKeeperZoneSize.y / 2, kGoalLineZ + kKeeperZoneSize.z / 2}, kKeeperZoneSize);
  PlaceFeet(keeper, model->transform(), floor);
  return model->transform();
}

Placed Place() {
  Placed out;
  out.keeperModel = PlaceKeeper();
  out.animatedKeeper = out.keeperModel->Find("GoalKeeperAnimation");
  out.wallGuys = PlaceWall();
  return out;
}

}  // namespace KeeperFigures
