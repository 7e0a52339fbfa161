/*
 * Builds a human figure from joint positions to a dressed, animated body with an optional ragdoll.
 * The sensor's body model supplies a T-pose, which becomes a hierarchy of bones; coloured
 * primitives are then fixed to those bones, and ragdoll shapes are measured from them. Dressing
 * and ragdoll both read the bones' current world positions and take them for the rest pose, so
 * both have to run before anything moves the bones. BuildFigure keeps that order on a root that is
 * already placed, and PlaceFigure creates and places such a root first.
 */
#include "scenes/humanoid.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/sensor/body_model.h"

using B = HumanBone;
using nuitrack::JointType;

namespace {
constexpr Color Rgb(float r, float g, float b) { return {r, g, b, 1.f}; }

// Indexed by HumanBone, so the order has to follow that enum. A list that is too short still
// compiles and fills its tail with zero values, which would quietly map the last bones to the
// wrong joint.
constexpr JointType kJointOf[kHumanBoneCount] = {
    JointType::Waist,       JointType::Torso,         JointType::Neck,       JointType::Head,
    JointType::LeftCollar,  JointType::LeftShoulder,  JointType::LeftElbow,  JointType::LeftHand,
    JointType::RightCollar, JointType::RightShoulder, JointType::RightElbow, JointType::RightHand,
    JointType::LeftHip,     JointType::LeftKnee,      JointType::LeftAnkle,  JointType::RightHip,
    JointType::RightKnee,   JointType::RightAnkle};

}  // namespace

FigureLook LookOf(FigureKit kit) {
  const Color skin = Rgb(0.93f, 0.76f, 0.62f);
  const Color eyes = Rgb(0.08f, 0.08f, 0.1f);
  switch (kit) {
    case FigureKit::Player:
      return {skin,
              Rgb(0.32f, 0.2f, 0.1f),
              eyes,
              Rgb(0.85f, 0.15f, 0.15f),
              Rgb(0.97f, 0.97f, 0.97f),
              Rgb(0.95f, 0.95f, 0.95f),
              Rgb(0.15f, 0.2f, 0.6f),
              Rgb(0.08f, 0.08f, 0.08f),
              skin};
    case FigureKit::Goalkeeper:
      return {Rgb(0.8f, 0.6f, 0.45f), Rgb(0.1f, 0.08f, 0.06f), eyes,
              Rgb(0.98f, 0.8f, 0.1f), Rgb(0.1f, 0.1f, 0.1f),   Rgb(0.12f, 0.12f, 0.12f),
              Rgb(0.98f, 0.8f, 0.1f), Rgb(0.1f, 0.1f, 0.1f),   Rgb(0.3f, 0.85f, 0.35f)};  // gloves
    case FigureKit::WallPlayer:
      // The last colour repeats the skin colour on purpose: DressArm reads a difference between
      // the two as gloves, so change both together or the bare hands grow from 0.095 to 0.12.
      return {Rgb(0.62f, 0.45f, 0.32f), Rgb(0.12f, 0.1f, 0.08f),  eyes,
              Rgb(0.15f, 0.32f, 0.82f), Rgb(0.97f, 0.97f, 0.97f), Rgb(0.1f, 0.15f, 0.4f),
              Rgb(0.95f, 0.95f, 0.95f), Rgb(0.08f, 0.08f, 0.08f), Rgb(0.62f, 0.45f, 0.32f)};
    // The zombie's look is built after the switch so that it can also set `ragged`. This also
    // gives every path a return value; a kit without a case of its own would come out as a zombie.
    case FigureKit::Zombie:
      break;
  }
  const Color rotten = Rgb(0.47f, 0.62f, 0.36f);
  FigureLook z{rotten,
               Rgb(0.18f, 0.2f, 0.12f),
               Rgb(0.85f, 0.12f, 0.05f),
               Rgb(0.42f, 0.36f, 0.28f),
               Rgb(0.45f, 0.08f, 0.06f),  // a blood stain for a badge
               Rgb(0.22f, 0.24f, 0.3f),
               Rgb(0.22f, 0.24f, 0.3f),  // trousers all the way down
               Rgb(0.25f, 0.18f, 0.12f),
               rotten};
  z.ragged = true;
  return z;
}

std::array<Vector3, kHumanBoneCount> HumanoidRestJoints(float height) {
  const nuitrack::BodyModel model(height);
  // The body model's T-pose turned half round: facing +z, its left hand on -x.
  nuitrack::BodyPose pose = model.Standing({0, 0, 0}, 180.f);
  // Pose works from the hand targets, so both arms are aimed before it is called; setting them
  // later would leave the joints as Standing had them.
  pose.handTarget[nuitrack::kLeft] = model.ArmTarget(pose, nuitrack::kLeft, 90, 0);
  pose.handTarget[nuitrack::kRight] = model.ArmTarget(pose, nuitrack::kRight, 90, 0);
  std::array<nuitrack::SimBodyJoint, nuitrack::kJointCount> joints{};
  model.Pose(pose, joints);
  std::array<Vector3, kHumanBoneCount> out{};
  for (int i = 0; i < kHumanBoneCount; ++i)
    out[static_cast<size_t>(i)] = joints[static_cast<size_t>(kJointOf[i])].position;
  return out;
}

// Works through the bones in enum order and looks up each parent among those already made, so a
// parent has to come before its children in HumanBone. The waist has no parent bone and hangs from
// the root.
HumanoidBones BuildHumanoidSkeleton(Transform* root, float height) {
  const auto joints = HumanoidRestJoints(height);
  HumanoidBones bones;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    const auto b = static_cast<B>(i);
    Transform* parent = b == B::Waist ? root : bones[HumanBoneParent(b)];
    GameObject* go = GameObject::Create(std::string(HumanBoneName(b)), parent);
    // The rest joints are relative to a figure at the origin facing +z; the root carries them into
    // the world. The root therefore needs its final position and yaw before this runs.
    go->transform()->SetPosition(root->TransformPoint(joints[static_cast<size_t>(i)]));
    // Every bone shares the root's rotation at rest, whichever way its limb points. Local axes
    // thus match the figure's axes: a shin runs along its bone's local -y, an arm along local x.
    go->transform()->SetRotation(root->rotation());
    bones.bone[static_cast<size_t>(i)] = go->transform();
  }
  return bones;
}

// --- the model ------------------------------------------------------------------------------

namespace {
// Places pieces given in world terms (the rest pose) on the bones.
class Tailor {
 public:
  // Height is dropped from `forward` so that a tilted direction still gives an upright figure; it
  // needs some horizontal part to normalize. Model and bones are held by reference and must
  // outlive the tailor.
  Tailor(SkinnedMeshRenderer& model, const HumanoidBones& bones, const Vector3& forward)
      : model_(model), bones_(bones) {
    f = Vec3::Normalized(Vector3{forward.x, 0, forward.z});
    r = Vec3::Cross(u, f);  // the figure's right
  }
  Vector3 At(B b) const { return bones_[b]->position(); }
  // A shape centred at `centre` with the world rotation `turn`.
  void Piece(B bone, PrimitiveType p, const Vector3& centre, const Vector3& size,
             const Quaternion& turn, const Color& c) {
    const Transform* t = bones_[bone];
    // Undoing the bone's present rotation turns the world offset and turn into bone-local ones, so
    // the piece follows the bone from then on. With the bone away from its rest pose, the piece
    // would be fixed in the wrong place.
    const Quaternion inv = Quat::Inverse(t->rotation());
    model_.AddPart(bones_[bone], p, inv * (centre - t->position()), size, inv * turn, c);
  }
  void Ball(B bone, const Vector3& centre, const Vector3& size, const Color& c) {
    Piece(bone, PrimitiveType::Sphere, centre, size, Quat::LookRotation(f, u), c);
  }
  // A rounded limb along a -> b, over the part [from, to] of it.
  void Limb(B bone, const Vector3& a, const Vector3& b, float thick, const Color& c,
            float from = 0.f, float to = 1.f) {
    // `from` and `to` are shares of the way from a to b. A sleeve over 0 to 0.55 of a 0.3 long
    // upper arm spans 0.165; with thickness 0.115 its length becomes 0.165 + 0.0575 = 0.2225. The
    // extra half thickness lets rounded ends overlap at the joints, and the capsule's y size takes
    // half of that length.
    const Vector3 p = Vec3::LerpUnclamped(a, b, from), q = Vec3::LerpUnclamped(a, b, to);
    const float length = Vec3::Distance(p, q) + thick * 0.5f;
    const Quaternion along = Quat::FromToRotation(u, q - p);
    Piece(bone, PrimitiveType::Capsule, (p + q) * 0.5f, {thick, length * 0.5f, thick}, along, c);
  }
  void Patch(B bone, const Vector3& centre, const Vector3& size, const Color& c) {
    Piece(bone, PrimitiveType::Box, centre, size, Quat::LookRotation(f, u), c);
  }
  const Vector3 u{0, 1, 0};
  Vector3 f, r;

 private:
  SkinnedMeshRenderer& model_;
  const HumanoidBones& bones_;
};

void DressHead(Tailor& t, const FigureLook& look, float headBack) {
  const Vector3 neck = t.At(B::Neck), head = t.At(B::Head);
  t.Limb(B::Neck, neck - t.u * 0.02f, head - t.u * 0.06f - t.f * headBack, 0.1f, look.skin);
  const Vector3 c = head + t.u * 0.02f - t.f * headBack;
  t.Ball(B::Head, c, {0.19f, 0.23f, 0.21f}, look.skin);
  // The hair is a second ball of nearly the skull's size, moved back and up so that it covers the
  // crown and nape while the face stays bare.
  t.Ball(B::Head, c - t.f * 0.035f + t.u * 0.045f, {0.2f, 0.19f, 0.2f}, look.hair);
  for (float side : {-1.f, 1.f})
    t.Ball(B::Head, c + t.f * 0.092f + t.u * 0.02f + t.r * (0.037f * side), Vector3{0.035f},
           look.eyes);
  t.Ball(B::Head, c + t.f * 0.105f - t.u * 0.01f, {0.03f, 0.045f, 0.04f}, look.skin);
  t.Patch(B::Head, c + t.f * 0.095f - t.u * 0.055f, {0.05f, 0.012f, 0.02f},
          Rgb(0.45f, 0.15f, 0.15f));
}

void DressTrunk(Tailor& t, const FigureLook& look) {
  const Vector3 hips = (t.At(B::LeftHip) + t.At(B::RightHip)) * 0.5f;
  // Hip and shoulder widths come from the joints, so the trunk follows the figure's height, while
  // the added margins and the depths stay fixed.
  const float hipWidth = Vec3::Distance(t.At(B::LeftHip), t.At(B::RightHip));
  const float shoulders = Vec3::Distance(t.At(B::LeftShoulder), t.At(B::RightShoulder));
  const Vector3 torso = t.At(B::Torso), neck = t.At(B::Neck);
  t.Ball(B::Waist, hips + t.u * 0.05f, {hipWidth + 0.2f, 0.26f, 0.23f}, look.shorts);
  t.Ball(B::Waist, (hips + torso) * 0.5f + t.u * 0.06f, {hipWidth + 0.16f, 0.3f, 0.22f},
         look.shirt);
  const Vector3 chest = Vec3::LerpUnclamped(torso, neck, 0.45f);
  const float chestHeight = Vec3::Distance(torso, neck) * 1.3f;
  t.Ball(B::Torso, chest, {shoulders * 0.95f, chestHeight, 0.25f}, look.shirt);
  // The badge on the left of the chest, the number on the back.
  t.Patch(B::Torso, chest + t.f * 0.115f - t.r * 0.08f + t.u * 0.06f, {0.07f, 0.07f, 0.02f},
          look.accent);
  t.Patch(B::Torso, chest - t.f * 0.12f, {0.14f, 0.17f, 0.02f}, look.accent);
  if (look.ragged)  // a rag hanging from the front of the shirt
    t.Piece(B::Torso, PrimitiveType::Box, chest + t.f * 0.1f - t.u * 0.2f + t.r * 0.05f,
            {0.09f, 0.16f, 0.015f}, Quat::AngleAxis(18.f, t.f) * Quat::LookRotation(t.f, t.u),
            look.shirt);
}

void DressArm(Tailor& t, const FigureLook& look, bool left) {
  const B collar = left ? B::LeftCollar : B::RightCollar;
  const B shoulder = left ? B::LeftShoulder : B::RightShoulder;
  const B elbow = left ? B::LeftElbow : B::RightElbow;
  const B hand = left ? B::LeftHand : B::RightHand;
  t.Limb(collar, t.At(collar), t.At(shoulder), 0.12f, look.shirt);
  if (!(look.ragged && left))  // a zombie has lost its left sleeve
    t.Limb(shoulder, t.At(shoulder), t.At(elbow), 0.115f, look.shirt, 0, 0.55f);
  // The skin runs the full length under the clothes, which show because they are thicker: sleeve
  // 0.115 and armband 0.095 over an arm of 0.085. A missing sleeve therefore leaves a bare arm,
  // not a gap.
  t.Limb(shoulder, t.At(shoulder), t.At(elbow), 0.085f, look.skin);
  if (left && !look.ragged)  // the armband tells left from right from behind too
    t.Limb(shoulder, t.At(shoulder), t.At(elbow), 0.095f, look.accent, 0.62f, 0.74f);
  t.Limb(elbow, t.At(elbow), t.At(hand), 0.075f, look.skin);
  const bool gloves = !(look.hands == look.skin);
  t.Ball(hand, t.At(hand), Vector3{gloves ? 0.12f : 0.095f}, look.hands);
}

void DressLeg(Tailor& t, const FigureLook& look, bool left) {
  const B hip = left ? B::LeftHip : B::RightHip;
  const B knee = left ? B::LeftKnee : B::RightKnee;
  const B ankle = left ? B::LeftAnkle : B::RightAnkle;
  // Share of the thigh that is covered: 0.45 for ordinary shorts; on a ragged figure the left leg
  // is whole and the right one is torn off at 0.6, with its sock starting lower as well.
  const float shorts = look.ragged ? (left ? 1.f : 0.6f) : 0.45f;  // torn trousers
  t.Limb(hip, t.At(hip), t.At(knee), 0.16f, look.shorts, 0, shorts);
  t.Limb(hip, t.At(hip), t.At(knee), 0.125f, look.skin);
  t.Limb(knee, t.At(knee), t.At(ankle), 0.1f, look.skin);
  t.Limb(knee, t.At(knee), t.At(ankle), 0.108f, look.socks, look.ragged && !left ? 0.55f : 0.25f,
         1.f);
  // The shoe: longer than wide, reaching forward from the ankle.
  const Vector3 a = t.At(ankle);
  // The capsule's long axis is turned from up to forward, so its sizes now read as width 0.1, half
  // length 0.14 and height 0.08.
  t.Piece(ankle, PrimitiveType::Capsule, a + t.f * 0.06f - t.u * 0.035f, {0.1f, 0.14f, 0.08f},
          Quat::FromToRotation(t.u, t.f), look.shoes);
}
}  // namespace

void DressHumanoid(SkinnedMeshRenderer& model, const HumanoidBones& bones, const Vector3& forward,
                   const FigureLook& look, float headBack) {
  Tailor t(model, bones, forward);
  DressTrunk(t, look);
  DressHead(t, look, headBack);
  for (bool left : {true, false}) {
    DressArm(t, look, left);
    DressLeg(t, look, left);
  }
}

// --- the ragdoll ------------------------------------------------------------------------------

namespace {
struct RagdollMaker {
  const HumanoidBones& bones;
  float mass;
  std::vector<RagdollBone> out;
  std::array<int, kHumanBoneCount> index{};
  Vector3 f, u{0, 1, 0}, r;

  Vector3 At(B b) const { return bones[b]->position(); }
  Vector3 Local(B b, const Vector3& worldDir) const {
    return Quat::Inverse(bones[b]->rotation()) * worldDir;
  }
  // Bodies are stored in the order of the calls, and the first one becomes the root with parent
  // -1. Add a parent before its children: an unset index is 0 and would silently attach them to
  // the first body. The returned reference lasts only until the next Add, which may move the
  // vector's contents.
  RagdollBone& Add(B b, B parent, float share) {
    RagdollBone rb;
    rb.bone = bones[b];
    rb.parent = out.empty() ? -1 : index[Index(parent)];
    rb.mass = mass * share;
    index[Index(b)] = static_cast<int>(out.size());
    out.push_back(rb);
    return out.back();
  }
  // A capsule from the bone's joint to `end` (world), of `radius`.
  void Capsule(RagdollBone& rb, const Vector3& end, float radius) {
    const Vector3 from = rb.bone->position();
    const Vector3 d = rb.bone->InverseTransformDirection(end - from);
    const Vector3 ad{std::abs(d.x), std::abs(d.y), std::abs(d.z)};
    // Picks the local axis (0 x, 1 y, 2 z) that the limb mostly follows, as the capsule can only
    // lie along one. For a limb of (0, -0.4, 0) and radius 0.05 this gives direction 1, centre (0,
    // -0.2, 0) and height 0.45.
    rb.direction = ad.x > ad.y && ad.x > ad.z ? 0 : (ad.y > ad.z ? 1 : 2);
    rb.center = d * 0.5f;
    rb.radius = radius;
    rb.height = Vec3::Magnitude(d) + radius;
  }
  void Cone(RagdollBone& rb, B b, const Vector3& twistAxis, const Vector3& swingAxis, float twist,
            float swing1, float swing2) {
    rb.joint = RagdollBone::JointKind::Character;
    // Callers give both axes in world terms; the joint stores them in the bone's own frame, like
    // the shape's centre. The angles are in degrees.
    rb.axis = Local(b, twistAxis);
    rb.swingAxis = Local(b, swingAxis);
    rb.twist = twist;
    rb.swing1 = swing1;
    rb.swing2 = swing2;
  }
  void Hinge(RagdollBone& rb, B b, const Vector3& axis, float maxBend) {
    rb.joint = RagdollBone::JointKind::Hinge;
    rb.axis = Local(b, axis);
    // The second axis must not be parallel to the hinge, so `f` is used only when the hinge lies
    // more than about 26 degrees away from it. The elbows and knees pass cross products with `f`,
    // which are perpendicular to it.
    const bool alongF = std::abs(Vec3::Dot(Vec3::Normalized(axis), f)) > 0.9f;
    rb.swingAxis = Local(b, alongF ? u : f);
    rb.minAngle = -3.f;  // a straight limb lying down does not press on its stop
    rb.maxAngle = maxBend;
  }
};
}  // namespace

// Gives bodies to the waist, torso, neck, shoulders, elbows, hips and knees. Head, collars, hands
// and ankles get none and simply ride on their parent bones.
std::vector<RagdollBone> HumanoidRagdollBones(const HumanoidBones& bones, float mass) {
  // The shares below add up to 0.87: 0.43 for pelvis, chest and head, 0.12 for the arms and 0.32
  // for the legs. Dividing by that sum makes the bodies weigh `mass` together, so adjust the
  // divisor whenever a share changes.
  RagdollMaker m{bones, mass / 0.87f, {}, {}, {}, {}, {}};
  Transform* root = bones[B::Waist]->parent();
  m.f = root ? root->forward() : Vec3::forward;
  m.r = Vec3::Cross(m.u, m.f);
  const Vector3 hips = (m.At(B::LeftHip) + m.At(B::RightHip)) * 0.5f;
  const float hipWidth = Vec3::Distance(m.At(B::LeftHip), m.At(B::RightHip));
  const float shoulders = Vec3::Distance(m.At(B::LeftShoulder), m.At(B::RightShoulder));

  RagdollBone& pelvis = m.Add(B::Waist, B::Waist, 0.15f);
  pelvis.shape = RagdollBone::Shape::Box;
  pelvis.center = bones[B::Waist]->InverseTransformPoint(hips + m.u * 0.06f);
  pelvis.size = {hipWidth + 0.14f, 0.24f, 0.2f};

  RagdollBone& chest = m.Add(B::Torso, B::Waist, 0.2f);
  chest.shape = RagdollBone::Shape::Box;
  const Vector3 torso = m.At(B::Torso), neck = m.At(B::Neck);
  // The same point, 0.45 of the way from torso to neck, that DressTrunk uses for the shirt, so the
  // box sits within the drawn chest.
  chest.center = bones[B::Torso]->InverseTransformPoint(Vec3::LerpUnclamped(torso, neck, 0.45f));
  chest.size = {shoulders * 0.8f, Vec3::Distance(torso, neck) * 1.25f, 0.2f};
  m.Cone(chest, B::Torso, m.u, m.r, 20.f, 35.f, 25.f);

  RagdollBone& head = m.Add(B::Neck, B::Torso, 0.08f);
  m.Capsule(head, m.At(B::Head) + m.u * 0.1f, 0.1f);
  m.Cone(head, B::Neck, m.u, m.r, 45.f, 40.f, 40.f);

  for (bool left : {true, false}) {
    const B shoulder = left ? B::LeftShoulder : B::RightShoulder;
    const B elbow = left ? B::LeftElbow : B::RightElbow;
    const B hand = left ? B::LeftHand : B::RightHand;
    const Vector3 armDir = Vec3::Normalized(m.At(elbow) - m.At(shoulder));
    // The joint goes straight to the torso although the shoulder bone hangs from the collar,
    // because the collar has no body to join to.
    RagdollBone& upper = m.Add(shoulder, B::Torso, 0.035f);
    m.Capsule(upper, m.At(elbow), 0.05f);
    m.Cone(upper, shoulder, armDir, m.f, 35.f, 100.f, 100.f);
    RagdollBone& fore = m.Add(elbow, shoulder, 0.025f);
    m.Capsule(fore, m.At(hand) + armDir * 0.04f, 0.045f);
    // A positive turn about armDir x f carries the arm towards the front. The product changes sign
    // with the side, so the same limits of -3 to 140 degrees serve both elbows.
    m.Hinge(fore, elbow, Vec3::Cross(armDir, m.f), 140.f);  // the forearm comes forward
  }
  for (bool left : {true, false}) {
    const B hip = left ? B::LeftHip : B::RightHip;
    const B knee = left ? B::LeftKnee : B::RightKnee;
    const B ankle = left ? B::LeftAnkle : B::RightAnkle;
    RagdollBone& thigh = m.Add(hip, B::Waist, 0.1f);
    m.Capsule(thigh, m.At(knee), 0.07f);
    m.Cone(thigh, hip, -m.u, m.r, 20.f, 70.f, 35.f);
    RagdollBone& shin = m.Add(knee, hip, 0.06f);
    m.Capsule(shin, m.At(ankle) - m.u * 0.03f, 0.055f);
    const Vector3 shinDir = Vec3::Normalized(m.At(ankle) - m.At(knee));
    // The factors are swapped compared with the elbow, so a positive turn carries the shin away
    // from the front and the knee bends backwards.
    m.Hinge(shin, knee, Vec3::Cross(m.f, shinDir), 140.f);  // the shin goes back
  }
  return m.out;
}

// --- a whole figure ----------------------------------------------------------------------------

Figure PlaceFigure(const FigureSettings& s) {
  GameObject* root = GameObject::Create(s.name);
  root->transform()->SetPosition(s.position);
  root->transform()->SetRotation(Quat::Euler(0, s.yawDeg, 0));
  return BuildFigure(*root, s);
}

// Uses the root as it stands and ignores the position and yaw in the settings; a caller with its
// own root has to place it beforehand.
Figure BuildFigure(GameObject& root, const FigureSettings& s) {
  Figure fig;
  fig.root = &root;
  fig.bones = BuildHumanoidSkeleton(fig.root->transform(), s.height);
  GameObject* model = GameObject::Create(s.name + "Model", fig.root->transform());
  fig.model = model->AddComponent<SkinnedMeshRenderer>();
  DressHumanoid(*fig.model, fig.bones, fig.root->transform()->forward(), LookOf(s.kit));
  // A second, complete set of pieces on the same bones. It starts disabled, since showing both
  // would draw the figure twice in the same place.
  if (s.ikModel) {
    GameObject* ik = GameObject::Create(s.name + "IKModel", fig.root->transform());
    fig.ikModel = ik->AddComponent<SkinnedMeshRenderer>();
    DressHumanoid(*fig.ikModel, fig.bones, fig.root->transform()->forward(), LookOf(s.kit));
    fig.ikModel->SetEnabled(false);
  }
  if (s.controller) {
    fig.animator = fig.root->AddComponent<Animator>();
    for (int i = 0; i < kHumanBoneCount; ++i)
      fig.animator->SetBone(static_cast<B>(i), fig.bones.bone[static_cast<size_t>(i)]);
    fig.animator->SetController(s.controller);
  }
  // The ragdoll shapes are measured from the bones' current positions, so this has to happen while
  // the figure still holds the rest pose.
  if (s.ragdoll) fig.ragdoll = Ragdoll::Build(*fig.root, HumanoidRagdollBones(fig.bones));
  return fig;
}
