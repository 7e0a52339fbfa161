// The player rig on the real pipeline: the virtual player in front of the simulated sensor, the
// sensor manager and the followed user, real Bullet physics. The avatar must take the player's
// pose with the runtime's orientations, the feet must follow the avatar's feet, and a kick
// towards the sensor must give the right foot a speed and a kick direction towards the goal.
#include "scenes/player_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/player/virtual_player.h"
#include "bodies/foot_script.h"
#include "bodies/rigged_avatar.h"
#include "calibration/t_pose_calibration.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/sensor/scene_mapping.h"
#include "platform/sensor/sim_runtime.h"
#include "scenes/humanoid.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_loader.h"
#include "sensorlink/nuitrack_manager.h"
#include "tests/support/log_capture.h"

namespace {

using nuitrack::JointType;

class Rig : public testing::Test {
 protected:
  ScopedLogCapture logCapture_;  // first: it outlives the fixture's other members
  void SetUp() override {
    AndroidStandIn::Reset();
    AndroidSettings android;
    android.answerDuringCall = true;
    AndroidStandIn::Configure(android);
    NuitrackLoader::Reset();
    NuitrackManager::ResetClassState();
    CurrentUserTracker::ResetState();
    TPoseCalibration::ResetClassState();
    player = std::make_shared<VirtualPlayer>();
    sim = std::make_shared<nuitrack::SimulatedRuntime>();
    sim->SetUserSource(player);
    nuitrack::Nuitrack::SetRuntime(sim);
    engine = std::make_unique<Engine>();
    world = std::make_unique<PhysicsWorld>();
    engine->AddSystem(world.get());
    engine->time().fixedDeltaTime = 0.01f;
    engine->BeginConstruction();
    CurrentUserTracker::Instance();
    rig = PlacePlayerRig();
    engine->EndConstruction();
    for (int i = 0; i < 120 && CurrentUserTracker::CurrentUser() == 0; ++i) Frame();
    ASSERT_NE(CurrentUserTracker::CurrentUser(), 0);
  }
  void TearDown() override {
    engine->RemoveSystem(world.get());
    world.reset();
    engine.reset();
    AndroidStandIn::Reset();
    NuitrackLoader::Reset();
    NuitrackManager::ResetClassState();
    CurrentUserTracker::ResetState();
    nuitrack::Nuitrack::SetRuntime(nullptr);
    SceneMapping::Current() = SceneMapping{};
  }
  void Frame() { engine->Frame(1.0 / 60); }
  void RunUntil(double t) {
    while (Now() < t) Frame();
  }
  double Now() const { return engine->time().unscaledTime; }
  // Where the sensor sees a joint now, in the scene (the calibrated tilt is the identity here).
  Vector3 Tracked(JointType t) const {
    const auto& r = CurrentUserTracker::CurrentSkeleton()->GetJoint(t).Real;
    return 0.001f * Vector3{r.X, r.Y, r.Z};
  }
  Vector3 At(const char* name) const { return GameObject::Find(name)->transform()->position(); }
  // The avatar's horizontal offset: its pivot follows the torso in x and z only.
  void ExpectAvatarOn(JointType joint, const char* avatarObject, float tolerance) {
    const Vector3 a = At(avatarObject), t = Tracked(joint);
    EXPECT_LT(Vec3::Distance(a, t), tolerance)
        << avatarObject << " at (" << a.x << ", " << a.y << ", " << a.z << "), joint at (" << t.x
        << ", " << t.y << ", " << t.z << ")";
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<PhysicsWorld> world;
  std::shared_ptr<VirtualPlayer> player;
  std::shared_ptr<nuitrack::SimulatedRuntime> sim;
  PlayerRig rig;
};

TEST_F(Rig, TheAvatarTakesThePlayersPoseArmsAndLegs) {
  player->TPose(Now(), 3);
  RunUntil(Now() + 1.2);
  ExpectAvatarOn(JointType::LeftElbow, "elbowLeft", 0.03f);
  ExpectAvatarOn(JointType::RightElbow, "elbowRight", 0.03f);
  ExpectAvatarOn(JointType::LeftHand, "LeftHandCollider", 0.05f);
  ExpectAvatarOn(JointType::RightHand, "RightHandCollider", 0.05f);
  EXPECT_GT(At("LeftHandCollider").x, 0.6f);  // the player's left is +x
  RunUntil(Now() + 3);                        // arms hanging again
  ExpectAvatarOn(JointType::LeftHand, "LeftHandCollider", 0.05f);
  ExpectAvatarOn(JointType::RightHand, "RightHandCollider", 0.05f);
  EXPECT_LT(At("RightHandCollider").y, Tracked(JointType::RightElbow).y - 0.2f);
  ExpectAvatarOn(JointType::LeftKnee, "kneeLeft", 0.03f);
  ExpectAvatarOn(JointType::RightAnkle, "RightFootPivot", 0.03f);
}

TEST_F(Rig, TheAvatarFollowsAStepAndTheFeetFollowTheAvatar) {
  player->Step(Now(), 0.4f, -0.3f);
  RunUntil(Now() + 1.5);
  ExpectAvatarOn(JointType::Torso, "torso", 0.03f);
  ExpectAvatarOn(JointType::LeftAnkle, "LeftFootPivot", 0.04f);
  const Vector3 drop{0, 0.1f, 0};
  EXPECT_LT(Vec3::Distance(At("leftFoot"), At("LeftFootPivot") - drop), 0.01f);
  EXPECT_LT(Vec3::Distance(At("rightFoot"), At("RightFootPivot") - drop), 0.01f);
  EXPECT_LT(Vec3::Distance(At("rightKnee"), At("RightKneePivot") - drop), 0.01f);
}

TEST_F(Rig, ARightKickTowardsTheSensorGivesTheRightFootSpeedTowardsTheGoal) {
  auto* right = GameObject::Find("rightFoot")->GetComponent<FootScript>();
  auto* left = GameObject::Find("leftFoot")->GetComponent<FootScript>();
  RunUntil(Now() + 0.5);
  EXPECT_LT(Vec3::Magnitude(right->instantVelocityVector), 0.01f);
  player->Kick(Now(), nuitrack::kRight);
  float rightMax = 0, leftMax = 0;
  Vector3 kickAtMax{0, 0, 0};
  const double end = Now() + 1.0;
  while (Now() < end) {
    Frame();
    const float r = Vec3::Magnitude(right->instantVelocityVector);
    if (r > rightMax) {
      rightMax = r;
      kickAtMax = -right->MoveVector();
    }
    leftMax = std::max(leftMax, Vec3::Magnitude(left->instantVelocityVector));
  }
  EXPECT_GT(rightMax, 0.3f);
  EXPECT_LT(leftMax, 0.2f * rightMax);
  EXPECT_LT(kickAtMax.z, -0.5f * Vec3::Magnitude(kickAtMax));  // towards the goal at -z
}

TEST_F(Rig, TheHeadRigSitsAboveTheTrackedNeck) {
  RunUntil(Now() + 0.5);
  const Vector3 up = rig.camera->transform()->up();
  EXPECT_LT(
      Vec3::Distance(rig.headRig->transform()->position(), Tracked(JointType::Neck) + 0.15f * up),
      0.03f);
}

// The avatar wears the humanoid model: looking ahead, its face is in front of its head and its
// hair behind, all of it out of the headset camera's view; the badge sits on the player's left.
// The head is a model of its own on a layer the headset camera never draws; with a sensor the
// headset draws the body.
TEST_F(Rig, TheAvatarsModelFacesAheadAndStaysOutOfTheHeadsetsView) {
  RunUntil(Now() + 0.5);
  GameObject* bodyObject = GameObject::Find("AvatarModel");
  GameObject* headObject = GameObject::Find("AvatarHead");
  ASSERT_TRUE(bodyObject && headObject);
  auto* model = bodyObject->GetComponent<SkinnedMeshRenderer>();
  auto* head = headObject->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(rig.camera->Draws(bodyObject->layer));
  EXPECT_FALSE(rig.camera->Draws(headObject->layer));
  EXPECT_EQ(head->sharedMaterial(), model->sharedMaterial());
  for (const auto& p : head->parts) EXPECT_EQ(p.bone.get(), rig.avatar->headPivot.get());
  for (const auto& p : model->parts) EXPECT_NE(p.bone.get(), rig.avatar->headPivot.get());
  std::vector<SkinnedMeshRenderer::Part> parts = model->parts;
  parts.insert(parts.end(), head->parts.begin(), head->parts.end());
  const FigureLook look = LookOf(FigureKit::Player);
  Transform* cam = rig.camera->transform();
  const Vector3 ahead = cam->forward();
  int eyes = 0, hair = 0, badges = 0;
  for (const auto& p : parts) {
    const Vector3 at = p.bone->TransformPoint(p.offset);
    const float front = Vec3::Dot(at - cam->position(), ahead);
    if (p.color == look.eyes) {
      ++eyes;
      EXPECT_LT(front, rig.camera->nearClipPlane);  // never in front of the lens
      EXPECT_GT(front, -0.05f);
    } else if (p.color == look.hair) {
      ++hair;
      EXPECT_LT(front, -0.05f);
    } else if (p.color == look.accent && p.bone.get() == rig.avatar->torso->transform()) {
      if (Vec3::Dot(at - rig.avatar->torso->transform()->position(), ahead) > 0.f) {
        ++badges;
        EXPECT_GT(at.x, rig.avatar->torso->transform()->position().x);  // the player's left: +x
      }
    }
  }
  EXPECT_EQ(eyes, 2);
  EXPECT_EQ(hair, 1);
  EXPECT_EQ(badges, 1);
}

}  // namespace
