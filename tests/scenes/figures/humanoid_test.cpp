// The humanoid figure: its bones, the model's front and back, left and right, the kits and
// the ragdoll it is given.
#include "scenes/humanoid.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "scenes/figure_clips.h"

namespace {
using B = HumanBone;

// Places figures and finds their model parts by bone and colour. No test here steps a frame, so
// the bones are seen as PlaceFigure leaves them.
class HumanoidTest : public ::testing::Test {
 protected:
  // The figure stands away from the origin and may be turned, so a check that mixes up world space
  // and the figure's own frame fails.
  Figure Make(FigureKit kit, float yaw = 0.f) {
    FigureSettings s;
    s.kit = kit;
    s.yawDeg = yaw;
    s.position = {1, 0, 2};
    s.controller = FigureClips::Single(FigureClips::Idle());
    return PlaceFigure(s);
  }
  // World centre of a model part.
  static Vector3 Centre(const SkinnedMeshRenderer::Part& p) {
    // A part's offset is in its bone's frame, so the bone's transform takes it to the world.
    return p.bone->TransformPoint(p.offset);
  }
  // The parts of `bone` with colour `c`.
  static std::vector<const SkinnedMeshRenderer::Part*> PartsOf(const SkinnedMeshRenderer& m,
                                                               Transform* bone, Color c) {
    // The pointers lead into the model's own list of parts and hold only while that list and the
    // model live.
    std::vector<const SkinnedMeshRenderer::Part*> out;
    for (const auto& p : m.parts)
      if (p.bone.get() == bone && p.color == c) out.push_back(&p);
    return out;
  }
  Engine engine;
};

TEST_F(HumanoidTest, TheSkeletonStandsOnTheSensorsJointsFacingForward) {
  const Figure f = Make(FigureKit::Player);
  const auto rest = HumanoidRestJoints();
  Transform* root = f.root->transform();
  for (int i = 0; i < kHumanBoneCount; ++i) {
    Transform* bone = f.bones.bone[static_cast<size_t>(i)];
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->gameObject()->name, HumanBoneName(static_cast<B>(i)));
    // Going through the root's frame takes out the figure's place at (1, 0, 2), leaving the joint
    // as the rest table gives it.
    EXPECT_LT(
        Vec3::Distance(root->InverseTransformPoint(bone->position()), rest[static_cast<size_t>(i)]),
        1e-4f);
    // The animator must hand out the very same transforms as the figure's table, not equal copies.
    EXPECT_EQ(f.animator->GetBoneTransform(static_cast<B>(i)), bone);
  }
  // Facing +z: the left hand on -x, the head on top, the feet on the floor.
  EXPECT_LT(rest[Index(B::LeftHand)].x, -0.6f);
  EXPECT_GT(rest[Index(B::RightHand)].x, 0.6f);
  EXPECT_NEAR(rest[Index(B::Head)].y, 1.65f, 0.1f);
  EXPECT_LT(rest[Index(B::LeftAnkle)].y, 0.12f);
}

TEST_F(HumanoidTest, TheFaceIsInFrontTheNumberBehindTheBadgeAndArmbandOnTheLeft) {
  // The same limits must hold at every turn, as all points are brought into the figure's frame
  // first.
  for (float yaw : {0.f, 90.f, 200.f}) {
    const Figure f = Make(FigureKit::Player, yaw);
    const FigureLook look = LookOf(FigureKit::Player);
    auto local = [&](const Vector3& w) { return f.root->transform()->InverseTransformPoint(w); };
    const Vector3 head = local(f.bones[B::Head]->position());
    const auto eyes = PartsOf(*f.model, f.bones[B::Head], look.eyes);
    // The count also shows that no other part of the head shares the eyes' colour, which the
    // search by colour relies on.
    ASSERT_EQ(eyes.size(), 2u);
    for (auto* e : eyes) EXPECT_GT(local(Centre(*e)).z, head.z + 0.07f) << yaw;
    const auto hair = PartsOf(*f.model, f.bones[B::Head], look.hair);
    ASSERT_EQ(hair.size(), 1u);
    EXPECT_LT(local(Centre(*hair[0])).z, head.z) << yaw;
    // The chest patches: the badge in front on the left (-x), the number behind.
    const auto patches = PartsOf(*f.model, f.bones[B::Torso], look.accent);
    ASSERT_EQ(patches.size(), 2u);
    const Vector3 a = local(Centre(*patches[0])), b = local(Centre(*patches[1]));
    // The order of the two patches in the model isn't assumed: the one with the larger z is the
    // badge, the other the number.
    const Vector3 badge = a.z > b.z ? a : b, number = a.z > b.z ? b : a;
    EXPECT_GT(badge.z, 0.05f);
    EXPECT_LT(badge.x, -0.03f);
    EXPECT_LT(number.z, -0.05f);
    EXPECT_EQ(PartsOf(*f.model, f.bones[B::LeftShoulder], look.accent).size(), 1u);
    // The armband has the accent colour too, so the right upper arm must have no part in it.
    EXPECT_TRUE(PartsOf(*f.model, f.bones[B::RightShoulder], look.accent).empty());
    // Shoes reach forward from the ankles.
    for (B ankle : {B::LeftAnkle, B::RightAnkle}) {
      const auto shoes = PartsOf(*f.model, f.bones[ankle], look.shoes);
      ASSERT_EQ(shoes.size(), 1u);
      EXPECT_GT(local(Centre(*shoes[0])).z, local(f.bones[ankle]->position()).z + 0.03f);
    }
    // Removed at once, so that the next turn starts without the previous figure.
    DestroyImmediate(f.root);
  }
}

TEST_F(HumanoidTest, ASecondModelOnTheSameBonesStartsHidden) {
  FigureSettings s;
  s.name = "Keeper";
  s.kit = FigureKit::Goalkeeper;
  s.ikModel = true;
  const Figure f = PlaceFigure(s);
  ASSERT_NE(f.ikModel, nullptr);
  EXPECT_EQ(f.ikModel->gameObject()->name, "KeeperIKModel");
  EXPECT_FALSE(f.ikModel->enabled());
  EXPECT_TRUE(f.model->enabled());
  // Stops the test on unequal sizes, as the loop below uses one index for both lists.
  ASSERT_EQ(f.ikModel->parts.size(), f.model->parts.size());
  for (size_t i = 0; i < f.model->parts.size(); ++i)
    EXPECT_EQ(f.ikModel->parts[i].bone.get(), f.model->parts[i].bone.get());
  // The same settings with only the flag and the name changed, so the missing second model is due
  // to the flag.
  s.ikModel = false;
  s.name = "Plain";
  EXPECT_EQ(PlaceFigure(s).ikModel, nullptr);
}

TEST_F(HumanoidTest, TheKitsAreTellableApart) {
  const FigureKit kits[] = {FigureKit::Player, FigureKit::Goalkeeper, FigureKit::WallPlayer,
                            FigureKit::Zombie};
  for (FigureKit a : kits)
    for (FigureKit b : kits)
      if (a != b) {
        // Each pair is compared in both orders, 12 comparisons for the four kits.
        EXPECT_FALSE(LookOf(a).shirt == LookOf(b).shirt);
      }
  const FigureLook zombie = LookOf(FigureKit::Zombie);
  EXPECT_TRUE(zombie.ragged);
  EXPECT_GT(zombie.skin.g, zombie.skin.r);  // greenish
  EXPECT_FALSE(LookOf(FigureKit::Goalkeeper).hands ==
               LookOf(FigureKit::Goalkeeper).skin);  // gloves
  // A zombie has lost its left sleeve: nothing of the shirt on its left upper arm.
  const Figure z = Make(FigureKit::Zombie);
  EXPECT_TRUE(PartsOf(*z.model, z.bones[B::LeftShoulder], zombie.shirt).empty());
  // The right arm does have its sleeve, which shows that the empty result on the left isn't just a
  // colour that matches nothing.
  EXPECT_EQ(PartsOf(*z.model, z.bones[B::RightShoulder], zombie.shirt).size(), 1u);
}

TEST_F(HumanoidTest, TheRagdollHasABodyPerMajorBoneJoinedByTheRightJoints) {
  const Figure f = Make(FigureKit::WallPlayer);
  ASSERT_NE(f.ragdoll, nullptr);
  const auto bodies = f.ragdoll->bodies();
  ASSERT_EQ(bodies.size(), 11u);
  // Until the ragdoll is simulated its bodies are kinematic: gravity and contacts don't move them.
  for (Rigidbody* rb : bodies) EXPECT_TRUE(rb->isKinematic());
  float mass = 0.f;
  for (Rigidbody* rb : bodies) mass += rb->mass();
  EXPECT_NEAR(mass, 60.f, 0.5f);
  // Elbows and knees bend about one axis, so they get hinges; the joints in the next list also
  // swing and twist.
  for (B hinge : {B::LeftElbow, B::RightElbow, B::LeftKnee, B::RightKnee})
    EXPECT_NE(f.bones[hinge]->gameObject()->GetComponent<HingeJoint>(), nullptr);
  for (B cone : {B::Torso, B::Neck, B::LeftShoulder, B::RightShoulder, B::LeftHip, B::RightHip})
    EXPECT_NE(f.bones[cone]->gameObject()->GetComponent<CharacterJoint>(), nullptr);
  // Four hinges and six character joints make ten, one fewer than the eleven bodies: each joint
  // ties one body to another, and one body is left as the root.
  EXPECT_EQ(f.ragdoll->joints().size(), 10u);
  // The rest pose is inside every limit.
  for (Joint* j : f.ragdoll->joints()) EXPECT_TRUE(j->WithinLimits(0.1f));
}
}  // namespace
