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
#include "scenes/pitch.h"
#include "scenes/player_rig.h"

namespace KeeperFigures {
namespace {
using namespace PitchLayout;
using B = HumanBone;

// --- the figure ----------------------------------------------------------------------------

// Joints of a 1.8 m person in a ready stance (arms out and low), feet on the floor, facing +z
// (its left hand on -x). The figure's object sits at the hips, kPivot above the floor: the
// keeper slides that point towards the ball.
constexpr float kPivot = 1.0f;
const std::array<Vector3, kHumanBoneCount> kJoints = {
    Vector3{0, 1.0f, 0},           Vector3{0, 1.15f, 0},         Vector3{0, 1.5f, 0},
    Vector3{0, 1.62f, 0},          Vector3{-0.05f, 1.45f, 0},    Vector3{-0.2f, 1.45f, 0},
    Vector3{-0.42f, 1.25f, 0.05f}, Vector3{-0.6f, 1.08f, 0.12f}, Vector3{0.05f, 1.45f, 0},
    Vector3{0.2f, 1.45f, 0},       Vector3{0.42f, 1.25f, 0.05f}, Vector3{0.6f, 1.08f, 0.12f},
    Vector3{-0.1f, 0.95f, 0},      Vector3{-0.12f, 0.5f, 0.03f}, Vector3{-0.13f, 0.08f, 0},
    Vector3{0.1f, 0.95f, 0},       Vector3{0.12f, 0.5f, 0.03f},  Vector3{0.13f, 0.08f, 0}};

struct Kit {
  Color shirt, shorts, skin;
};

Vector3 Joint(B b) { return kJoints[Index(b)]; }

// A rounded limb from joint `from` to the point `to` (both figure space).
void Limb(SkinnedMeshRenderer& model, Transform* bone, const Vector3& from, const Vector3& to,
          float thickness, Color c) {
  Vector3 d = to - from;
  float length = Vec3::Magnitude(d);
  Quaternion along = Quat::FromToRotation(Vec3::up, d / length);
  model.AddPart(bone, PrimitiveType::Capsule, (from + to) * 0.5f - from,
                {thickness, length / 2 + thickness / 2, thickness}, along, c);
}

// One model of the figure: head with a nose (its front), chest, shorts, arms, legs and shoes.
SkinnedMeshRenderer* Dress(GameObject& holder, const std::array<Transform*, kHumanBoneCount>& bone,
                           const Kit& kit) {
  auto* m = holder.AddComponent<SkinnedMeshRenderer>();
  auto at = [&](B b) { return bone[Index(b)]; };
  m->AddPart(at(B::Head), PrimitiveType::Sphere, {0, 0.1f, 0}, Vector3{0.22f}, Quat::identity,
             kit.skin);
  m->AddPart(at(B::Head), PrimitiveType::Sphere, {0, 0.09f, 0.11f}, Vector3{0.05f}, Quat::identity,
             kit.skin);
  m->AddPart(at(B::Torso), PrimitiveType::Box, {0, 0.15f, 0}, {0.4f, 0.42f, 0.22f}, Quat::identity,
             kit.shirt);
  m->AddPart(at(B::Waist), PrimitiveType::Box, {0, -0.02f, 0}, {0.36f, 0.22f, 0.22f},
             Quat::identity, kit.shorts);
  Limb(*m, at(B::Neck), Joint(B::Neck), Joint(B::Head), 0.1f, kit.skin);
  const B arms[][3] = {{B::LeftShoulder, B::LeftElbow, B::LeftHand},
                       {B::RightShoulder, B::RightElbow, B::RightHand}};
  for (const auto& a : arms) {
    Limb(*m, at(a[0]), Joint(a[0]), Joint(a[1]), 0.11f, kit.shirt);
    Limb(*m, at(a[1]), Joint(a[1]), Joint(a[2]), 0.09f, kit.shirt);
    m->AddPart(at(a[2]), PrimitiveType::Sphere, Vec3::zero, Vector3{0.1f}, Quat::identity,
               kit.skin);  // the keeper's gloves
  }
  const B legs[][3] = {{B::LeftHip, B::LeftKnee, B::LeftAnkle},
                       {B::RightHip, B::RightKnee, B::RightAnkle}};
  for (const auto& l : legs) {
    Limb(*m, at(l[0]), Joint(l[0]), Joint(l[1]), 0.15f, kit.shorts);
    Limb(*m, at(l[1]), Joint(l[1]), Joint(l[2]), 0.11f, kit.shirt);
    m->AddPart(at(l[2]), PrimitiveType::Box, {0, -0.04f, 0.07f}, {0.1f, 0.08f, 0.26f},
               Quat::identity, {0.1f, 0.1f, 0.1f, 1});
  }
  return m;
}

RagdollBone Capsule(Transform* bone, int parent, const Vector3& from, const Vector3& to,
                    float radius, float mass) {
  RagdollBone r;
  r.bone = bone;
  r.parent = parent;
  Vector3 d = to - from;
  r.center = d * 0.5f;
  r.radius = radius;
  r.height = Vec3::Magnitude(d) + 2 * radius;
  r.direction = std::abs(d.y) >= std::abs(d.x) ? 1 : 0;
  r.mass = mass;
  return r;
}

// Hips and chest boxes, head, upper arms, forearms, thighs and shins: 70 kg in all.
std::vector<RagdollBone> Bodies(const std::array<Transform*, kHumanBoneCount>& bone) {
  auto at = [&](B b) { return bone[Index(b)]; };
  RagdollBone hips;
  hips.bone = at(B::Waist);
  hips.shape = RagdollBone::Shape::Box;
  hips.size = {0.34f, 0.22f, 0.22f};
  hips.mass = 14;
  RagdollBone chest = hips;
  chest.bone = at(B::Torso);
  chest.parent = 0;
  chest.center = {0, 0.15f, 0};
  chest.size = {0.38f, 0.4f, 0.22f};
  chest.mass = 20;
  std::vector<RagdollBone> out = {hips, chest};
  out.push_back(Capsule(at(B::Head), 1, {0, 0, 0}, {0, 0.2f, 0}, 0.11f, 5));
  const B arms[][3] = {{B::LeftShoulder, B::LeftElbow, B::LeftHand},
                       {B::RightShoulder, B::RightElbow, B::RightHand}};
  for (const auto& a : arms) {
    out.push_back(Capsule(at(a[0]), 1, Vec3::zero, Joint(a[1]) - Joint(a[0]), 0.06f, 2.5f));
    out.back().joint = RagdollBone::JointKind::Character;
    int upper = static_cast<int>(out.size()) - 1;
    out.push_back(Capsule(at(a[1]), upper, Vec3::zero, Joint(a[2]) - Joint(a[1]), 0.05f, 1.5f));
    out.back().joint = RagdollBone::JointKind::Hinge;
  }
  const B legs[][3] = {{B::LeftHip, B::LeftKnee, B::LeftAnkle},
                       {B::RightHip, B::RightKnee, B::RightAnkle}};
  for (const auto& l : legs) {
    out.push_back(Capsule(at(l[0]), 0, Vec3::zero, Joint(l[1]) - Joint(l[0]), 0.08f, 7));
    int thigh = static_cast<int>(out.size()) - 1;
    out.push_back(Capsule(at(l[1]), thigh, Vec3::zero, Joint(l[2]) - Joint(l[1]), 0.06f, 4));
    out.back().joint = RagdollBone::JointKind::Hinge;
  }
  return out;
}

std::shared_ptr<const AnimatorController> Stance() {
  AnimatorController c("Stance");
  c.AddLayer("Base").AddState("Ready", nullptr);
  return AnimatorController::Build(std::move(c));
}

// A figure whose object stands at `hips` (world), under `parent`; its bones carry `tag`.
// The IK model is the hunting look (brighter), the animated one the standing look.
HumanoidInvKinematic* PlaceFigure(const std::string& name, Transform* parent, const Vector3& hips,
                                  const char* tag, const Kit& kit, const Kit& huntKit) {
  GameObject* root = GameObject::Create(name, parent);
  root->transform()->SetPosition(hips);
  std::array<Transform*, kHumanBoneCount> bone{};
  for (int i = 0; i < kHumanBoneCount; ++i) {
    const auto b = static_cast<B>(i);
    Transform* up = b == B::Waist ? root->transform() : bone[Index(HumanBoneParent(b))];
    GameObject* go = GameObject::Create(std::string(HumanBoneName(b)), up);
    go->tag = tag;
    go->transform()->SetPosition(hips + kJoints[static_cast<size_t>(i)] - Vector3{0, kPivot, 0});
    bone[static_cast<size_t>(i)] = go->transform();
  }
  Ragdoll* ragdoll = Ragdoll::Build(*root, Bodies(bone));
  root->AddComponent<Animator>()->SetController(Stance());
  auto* activator = root->AddComponent<RagdollActivator>();
  for (Rigidbody* rb : ragdoll->bodies()) activator->ragdoll.push_back(rb);
  GameObject* ikModel = GameObject::Create(name + "IKModel", root->transform());
  GameObject* animModel = GameObject::Create(name + "Model", root->transform());
  auto* figure = root->AddComponent<HumanoidInvKinematic>();
  figure->IKMesh = Dress(*ikModel, bone, huntKit);
  figure->AnimationMesh = Dress(*animModel, bone, kit);
  figure->IKMesh->SetEnabled(false);
  return figure;
}

// --- the keeper ----------------------------------------------------------------------------

const Kit kKeeperKit{{0.95f, 0.75f, 0.1f, 1}, {0.1f, 0.1f, 0.12f, 1}, {0.85f, 0.65f, 0.5f, 1}};
const Kit kKeeperHuntKit{{1.f, 0.85f, 0.25f, 1}, {0.15f, 0.15f, 0.18f, 1}, {0.9f, 0.7f, 0.55f, 1}};
const Kit kWallKit{{0.8f, 0.1f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.8f, 0.6f, 0.45f, 1}};
const Kit kWallHuntKit{{0.95f, 0.2f, 0.2f, 1}, {1.f, 1.f, 1.f, 1}, {0.85f, 0.65f, 0.5f, 1}};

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
// first point (tests/scenes/arcade/keeper_shots_test.cpp): 13 goals, 7 saves.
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
void PlaceFeet(HumanoidInvKinematic* keeper, Transform* parent) {
  GameObject* legs = GameObject::Create("KeeperLegs", parent);
  auto* control = legs->AddComponent<IKLegsControl>();
  Vector3 hips = keeper->transform()->position();
  for (B ankle : {B::LeftAnkle, B::RightAnkle}) {
    GameObject* target = GameObject::Create(ankle == B::LeftAnkle ? "LLeg" : "RLeg", parent);
    target->transform()->SetPosition(hips + Joint(ankle) - Vector3{0, kPivot, 0});
    (ankle == B::LeftAnkle ? control->left : control->right) = target->transform();
    (ankle == B::LeftAnkle ? keeper->LLeg : keeper->RLeg) = target->transform();
  }
  control->body = keeper->transform();
  control->LegUpTime = 0.2f;
}

}  // namespace

Transform* PlaceKeeper() {
  GameObject* model = GameObject::Create("GoalKeeperModel");
  model->transform()->SetPosition({0, kGrassY, kGoalLineZ});
  HumanoidInvKinematic* keeper = PlaceFigure("GoalKeeper", model->transform(),
                                             {0, kGrassY + kPivot, kGoalLineZ + kKeeperLineOffset},
                                             "GoalKeeper", kKeeperKit, kKeeperHuntKit);
  keeper->goalKeeperMaximumVelocity = kKeeperMaxVelocity;
  keeper->moveFactor = kKeeperMoveFactor;
  keeper->slerpFactor = kKeeperSlerp;
  keeper->ReviveTime = kKeeperReviveTime;
  Zone("GoalKeeperTrigger", model->transform(),
       {0, kGrassY + kKeeperZoneSize.y / 2, kGoalLineZ + kKeeperZoneSize.z / 2}, kKeeperZoneSize);
  PlaceFeet(keeper, model->transform());
  return model->transform();
}

namespace {
// --- the wall ------------------------------------------------------------------------------

// Three players 0.45 m apart, 5 m out from the goal line and a little to the left of the
// middle (the re-placement moves them anywhere in x [-3, 3], z [-7, -2] outside the arcade).
constexpr int kWallPlayers = 3;
const Vector3 kWallStart{-0.45f, kGrassY + kPivot, kGoalLineZ + 5.f};
// A struck player is knocked back towards the goal and a little up: 30 N s on its 14 kg hips,
// about 2 m/s, enough to topple it without flinging it.
const Vector3 kWallForce{0, 8, -30};
constexpr float kWallForceMultiply = 1.f;
// It lies for 3 s before it stands again.
constexpr float kWallReviveTime = 3.f;

GameObject* PlaceWall() {
  GameObject* wall = GameObject::Create("WallGuys");
  for (int i = 0; i < kWallPlayers; ++i) {
    GameObject* slot = GameObject::Create("WallSlot" + std::to_string(i), wall->transform());
    Vector3 at = kWallStart + Vector3{0.45f * i, 0, 0};
    slot->transform()->SetPosition(at);
    HumanoidInvKinematic* player = PlaceFigure("WallPlayer" + std::to_string(i), slot->transform(),
                                               at, "WallKeeper", kWallKit, kWallHuntKit);
    player->WallMod = true;
    player->forceVector = kWallForce;
    player->forceMultiply = kWallForceMultiply;
    player->ReviveTime = kWallReviveTime;
    // The wall's zone, beside the first player, 1 m deep in front of the row.
    if (i == 0)
      Zone("WallTrigger", slot->transform(), at + Vector3{0.45f, 0, 0.8f},
           {0.45f * kWallPlayers + 0.6f, 2.f, 1.f});
  }
  return wall;
}
}  // namespace

Placed Place(const Pitch::Objects& pitch) {
  (void)pitch;
  Placed out;
  out.keeperModel = PlaceKeeper();
  out.wallGuys = PlaceWall();
  return out;
}

}  // namespace KeeperFigures
