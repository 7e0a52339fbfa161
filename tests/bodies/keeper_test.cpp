// The hunting goalkeeper and the wall players on the real engine (Bullet, the animation system,
// the IK pass): hunts and their ends, the lean, the slide and its goal bonus, the hands' plane,
// restarts and the wall's re-placement, and the ball's calls into them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/collider.h"
#include "tests/bodies/keeper_fixture.h"

namespace {

constexpr float kKeeperZ = -10.f;

class Keeper : public KeeperWorld {
 protected:
  HumanoidInvKinematic* MakeKeeper() {
    HumanoidInvKinematic* k = Figure("Keeper", {0, 0, kKeeperZ}, false);
    k->ReviveTime = 2.f;
    Step();
    return k;
  }
};

TEST_F(Keeper, HuntEndsAfterOnePointTwoSecondsAndRestartsAtTheStartReviveTimeLater) {
  HumanoidInvKinematic* k = MakeKeeper();
  k->LLeg = Target({-0.1f, 0.6f, kKeeperZ});  // stepping targets, a foot lifted
  k->RLeg = Target({0.1f, 0.f, kKeeperZ});
  Transform* ball = Target({1.f, 1.f, -5.f});  // in the zone, never close
  k->StartHunting(ball);
  k->IkModelActive(true);
  Seconds(1.1f);
  EXPECT_TRUE(k->hunt);
  EXPECT_TRUE(k->animator->enabled()) << "the controller runs while hunting";
  EXPECT_TRUE(Simulated(k));
  EXPECT_GT(k->transform()->position().x, 0.1f) << "slid towards the ball";
  EXPECT_FLOAT_EQ(k->transform()->position().z, kKeeperZ) << "only sideways and up";
  Seconds(0.15f);
  EXPECT_FALSE(k->hunt);
  EXPECT_FALSE(k->ikActive);
  EXPECT_FALSE(k->rightHandObj);
  EXPECT_TRUE(Simulated(k)) << "lies as a ragdoll";
  EXPECT_TRUE(k->restarted);
  EXPECT_EQ(Logged("restart"), 0);
  Seconds(2.f);
  EXPECT_EQ(Logged("restart"), 1);
  EXPECT_FALSE(k->restarted);
  EXPECT_LT(Vec3::Distance(k->transform()->position(), k->initPosition), 1e-5f);
  EXPECT_GT(std::fabs(Quat::Dot(k->transform()->rotation(), k->initRotation)), 0.99999f);
  EXPECT_FALSE(Simulated(k));
  EXPECT_TRUE(k->AnimationMesh->enabled());
  EXPECT_FALSE(k->IKMesh->enabled());
  Step();
  EXPECT_FALSE(k->animator->enabled()) << "idle again";
  // The restart's one animated frame let every goal go, the feet's too: the figure stands in
  // its stance, not with a foot on the lifted target. And standing it is solid.
  for (AvatarIKGoal goal : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand,
                            AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot})
    EXPECT_EQ(k->animator->GetIKPositionWeight(goal), 0.f) << static_cast<int>(goal);
  for (const auto& rb : k->GetComponent<RagdollActivator>()->ragdoll)
    EXPECT_TRUE(rb->GetComponent<Collider>()->enabled());
}

TEST_F(Keeper, BallPassingBehindWideOrHighEndsTheHuntAtOnceAndCancelsTheLongEnd) {
  struct Case {
    Vector3 ball;
    bool ends;
  } cases[] = {
      {{4.0f, 0.5f, kKeeperZ - 0.5f}, true},   // wide, behind
      {{-4.0f, 0.5f, kKeeperZ - 0.5f}, true},  // wide the other way
      {{0.5f, 1.5f, kKeeperZ - 0.5f}, true},   // high
      {{0.5f, -1.4f, kKeeperZ - 0.5f}, true},  // low
      {{3.0f, 1.2f, kKeeperZ - 0.5f}, false},  // behind but within reach
      {{5.0f, 2.0f, kKeeperZ + 0.5f}, false},  // wide and high, still in front
  };
  HumanoidInvKinematic* k = MakeKeeper();
  k->ReviveTime = 0.2f;
  for (const Case& c : cases) {
    Transform* ball = Target({0, 1, -6});
    k->StartHunting(ball);
    Step(5);
    ball->SetPosition(c.ball);
    Seconds(0.1f);
    EXPECT_EQ(!k->hunt, c.ends) << c.ball.x << " " << c.ball.y << " " << c.ball.z;
    Seconds(1.5f);  // every hunt over and restarted
    EXPECT_FALSE(k->hunt);
    Destroy(ball->gameObject());
    Seconds(0.3f);
  }
  // The long end of a hunt that passed wide does not end the next hunt.
  Transform* ball = Target({0, 1, -6});
  k->StartHunting(ball);
  Seconds(0.1f);
  ball->SetPosition({4.5f, 1, kKeeperZ - 1});
  Seconds(0.1f);
  ASSERT_FALSE(k->hunt);
  Seconds(0.4f);  // restarted
  ball->SetPosition({0, 1, -6});
  k->StartHunting(ball);
  Seconds(0.8f);  // 1.4 s after the first hunt began
  EXPECT_TRUE(k->hunt);
  Seconds(0.5f);
  EXPECT_FALSE(k->hunt);
}

TEST_F(Keeper, LeanRollsTheUpAxisTowardsTheBall) {
  struct Case {
    Vector3 offset;  // ball from the figure
    Vector3 up;      // the figure's up axis after one pass
  } cases[] = {{{0, 2, 1}, {0, 1, 0}},
               {{2, 0, 1}, {1, 0, 0}},
               {{-2, 0, 1}, {-1, 0, 0}},
               {{1, 1, 1}, {0.7071f, 0.7071f, 0}},
               {{1, -1, 1}, {0.7071f, 0.7071f, 0}}};
  HumanoidInvKinematic* k = MakeKeeper();
  k->goalKeeperMaximumVelocity = 0;  // lean only
  for (const Case& c : cases) {
    k->transform()->SetRotation(Quat::identity);
    Transform* ball = Target(k->transform()->position() + c.offset);
    k->StartHunting(ball);
    Step(2);
    Vector3 up = k->transform()->up();
    EXPECT_GT(Vec3::Dot(up, c.up), 0.999f) << c.offset.x << " " << c.offset.y;
    k->EndHunting();
    Seconds(2.1f);
    Destroy(ball->gameObject());
  }
}

// One IK pass with the ball 2 m to the side and 1 m in front: 3 % of the way before the
// fourth goal, `moveFactor` of it after, within the maximum velocity plus 0.05 a goal.
TEST_F(Keeper, SlideGrowsFromTheFourthGoalWithinItsLimit) {
  const float distance = std::sqrt(5.f);
  for (int goals = 0; goals <= 6; ++goals) {
    Goals(goals);
    HumanoidInvKinematic* k = Figure("Keeper" + std::to_string(goals), {0, 0, kKeeperZ}, false);
    k->moveFactor = 0.5f;
    k->goalKeeperMaximumVelocity = 0.1f;
    Step();
    Transform* ball = Target({2, 0, kKeeperZ + 1});
    k->StartHunting(ball);
    Step();
    float moved = Vec3::Distance(k->transform()->position(), {0, 0, kKeeperZ});
    float limit = 0.1f + 0.05f * goals;
    float expected = goals < 4 ? 0.03f * distance : std::min(0.5f * distance, limit);
    EXPECT_NEAR(moved, expected * 2 / distance, 1e-4f) << goals << " goals";
    EXPECT_FLOAT_EQ(k->transform()->position().z, kKeeperZ);
    Destroy(k->gameObject());
    Destroy(ball->gameObject());
    for (auto* d : FindObjectsOfType<ShitlyAnimationScript>()) Destroy(d->gameObject());
    Step();
    ShitlyAnimationScript::SAS = nullptr;
  }
}

TEST_F(Keeper, HandsFollowTheBallButNeverReachBehindTheKeepersPlane) {
  HumanoidInvKinematic* k = MakeKeeper();
  k->goalKeeperMaximumVelocity = 0;
  Transform* ball = Target({0.5f, 1.5f, kKeeperZ + 1});
  k->StartHunting(ball);
  Step();
  EXPECT_EQ(k->animator->GetIKPosition(AvatarIKGoal::RightHand), ball->position());
  ball->SetPosition({0.8f, 1.2f, kKeeperZ - 0.6f});  // crossed the plane, within reach
  Step();
  for (AvatarIKGoal hand : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}) {
    Vector3 goal = k->animator->GetIKPosition(hand);
    EXPECT_FLOAT_EQ(goal.x, 0.8f);
    EXPECT_FLOAT_EQ(goal.y, 1.2f);
    EXPECT_FLOAT_EQ(goal.z, kKeeperZ + 1) << "keeps the last z in front";
    EXPECT_FLOAT_EQ(k->animator->GetIKPositionWeight(hand), 1.f);
  }
}

TEST_F(Keeper, FastRestartRestartsAtOnceButNotDuringAPendingRestart) {
  HumanoidInvKinematic* k = MakeKeeper();
  SpawnButton::ButtonPushToKick.Raise();  // the kick button: 0.02 s
  Step(3);
  EXPECT_EQ(Logged("restart"), 1);
  k->StartHunting(Target({0, 1, -6}));
  k->EndHunting();  // a restart 2 s away
  BallManager::OnBallDestroy.Raise();
  Seconds(0.5f);
  EXPECT_EQ(Logged("restart"), 1) << "the pending restart goes on";
  EXPECT_TRUE(k->restarted);
  Seconds(1.6f);
  EXPECT_EQ(Logged("restart"), 2);
}

TEST_F(Keeper, ImpulseDuringARestartDoesNothingAndThrowsAWallPlayerOnce) {
  HumanoidInvKinematic* wall = Figure("Wall", {3, 0, -4}, true);
  wall->forceVector = {0, 0, -20};
  wall->forceMultiply = 2;
  wall->ReviveTime = 1.f;
  Step();
  Rigidbody* first = wall->gameObject()->GetComponentInChildren<Rigidbody>();
  wall->Impulse();
  EXPECT_EQ(Logged("impuse"), 1);
  EXPECT_EQ(Logged("impulse"), 1);
  EXPECT_FALSE(wall->wallImpulse);
  EXPECT_NEAR(first->velocity().z, -40.f / first->mass(), 1e-3f);
  Step(3);  // the throw's end: a ragdoll until its restart
  EXPECT_TRUE(Simulated(wall));
  EXPECT_TRUE(wall->restarted);
  Vector3 before = first->velocity();
  wall->Impulse();
  EXPECT_EQ(Logged("impuse"), 1) << "nothing while restarting";
  Step();
  EXPECT_LT(Vec3::Distance(first->velocity(), before), 1.f);
  Seconds(1.1f);
  EXPECT_EQ(Logged("restart"), 1);
  EXPECT_TRUE(wall->wallImpulse);
  EXPECT_FALSE(Simulated(wall));
}

class Wall : public Keeper {
 protected:
  // Wall players under slots of their own.
  std::vector<HumanoidInvKinematic*> MakeWall(int n) {
    std::vector<HumanoidInvKinematic*> out;
    for (int i = 0; i < n; ++i) {
      GameObject* slot = GameObject::Create("WallSlot" + std::to_string(i));
      slot->transform()->SetPosition({1.f + i, 0.f, -5.f});
      slots.push_back(slot->transform());
      HumanoidInvKinematic* w = Figure("WallPlayer" + std::to_string(i), {1.f + i, 0.f, -5.f}, true,
                                       slot->transform(), "WallKeeper");
      w->ReviveTime = 0.5f;
      out.push_back(w);
    }
    Step();
    return out;
  }
  std::vector<Transform*> slots;
};

TEST_F(Wall, TwoPlayersRestartingTogetherReplaceTheWallOnceInOneRow) {
  std::vector<HumanoidInvKinematic*> wall = MakeWall(2);
  Random::InitState(21);
  float r1 = Random::value(), r2 = Random::value();
  Random::InitState(21);
  for (auto* w : wall) w->IkModelActive(true);  // thrown: the animated model is gone
  Step();
  EXPECT_TRUE(wall[0]->restarted && wall[1]->restarted);
  Seconds(0.6f);
  EXPECT_EQ(Logged("restart"), 2);
  EXPECT_NEAR(slots[0]->position().x, r1 * 6 - 3, 1e-5f);
  EXPECT_NEAR(slots[1]->position().x, r1 * 6 - 3 + 0.45f, 1e-5f);
  for (Transform* s : slots) {
    EXPECT_NEAR(s->position().z, r2 * 5 - 7, 1e-5f);
    EXPECT_GE(s->position().x, -3.f);
    EXPECT_LE(s->position().x, 3.45f);
    EXPECT_GE(s->position().z, -7.f);
    EXPECT_LE(s->position().z, -2.f);
    EXPECT_FLOAT_EQ(s->position().y, 0.f);
  }
  for (auto* w : wall) {
    EXPECT_EQ(w->transform()->localPosition(), Vec3::zero);
    EXPECT_FALSE(w->restartCD) << "the token is out";
  }
  Seconds(2.1f);
  for (auto* w : wall) EXPECT_TRUE(w->restartCD) << "and back 2 s later";
}

TEST_F(Wall, InArcadeModeEveryPlayerGoesBackToItsOwnStart) {
  GameModeParams::arcadeMode = true;
  std::vector<HumanoidInvKinematic*> wall = MakeWall(2);
  for (auto* w : wall) {
    w->transform()->SetPosition(w->transform()->position() + Vector3{0.5f, 0, 0.5f});
    w->IkModelActive(true);
  }
  Seconds(0.7f);
  EXPECT_EQ(Logged("restart"), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_LT(Vec3::Distance(wall[i]->transform()->position(), wall[i]->initPosition), 1e-5f);
    EXPECT_EQ(slots[i]->position(), (Vector3{1.f + i, 0.f, -5.f})) << "slots stay";
  }
}

// The ball's side: entering the wall's zone throws every wall player ("wallHunting"); the
// thrown players lie as ragdolls and stand again, re-placed, at their restart.
TEST_F(Wall, BallInTheWallsZoneThrowsTheWholeWallAndItStandsAgain) {
  std::vector<HumanoidInvKinematic*> wall = MakeWall(2);
  for (auto* w : wall) w->forceVector = {0, 0, -30};
  GameObject* zone = Box("GoalKeeperTrigger", {1.5f, 1, -4}, {3, 2, 1}, true);
  zone->transform()->SetParent(slots[0]);
  BallManager* ball = MakeBall({1.5f, 1, 0});
  Step();
  ball->rb->SetVelocity({0, 0, -10});
  Seconds(0.5f);
  EXPECT_EQ(Logged("wallHunting"), 2);
  Destroy(ball->gameObject());  // the re-placed wall's zone must not meet it again
  for (auto* w : wall) {
    EXPECT_TRUE(Simulated(w));
    EXPECT_TRUE(w->IKMesh->enabled());
  }
  Seconds(0.6f);
  EXPECT_EQ(Logged("restart"), 2);
  for (auto* w : wall) {
    EXPECT_FALSE(Simulated(w));
    EXPECT_TRUE(w->AnimationMesh->enabled());
    EXPECT_NEAR(w->transform()->up().y, 1.f, 1e-4f) << "standing";
  }
}

// The keeper's side: the zone starts the hunt (once per ball until a header), a hit on the
// keeper's body ends it and sends the ball back up towards the player.
TEST_F(Keeper, BallInTheZoneStartsTheHuntAndAHitOnTheKeeperEndsIt) {
  GameObject* model = GameObject::Create("GoalKeeperModel");
  HumanoidInvKinematic* k =
      Figure("Keeper", {0, 1, kKeeperZ}, false, model->transform(), "GoalKeeper", 1.f);
  GameObject* zone = Box("GoalKeeperTrigger", {0, 1.2f, kKeeperZ + 2}, {8, 2.4f, 2}, true);
  zone->transform()->SetParent(model->transform());
  Step();
  BallManager* ball = MakeBall({0.2f, 1.f, kKeeperZ + 6});
  Step();
  ball->rb->SetVelocity({0, 0, -8});
  Seconds(0.45f);
  EXPECT_TRUE(k->hunt);
  EXPECT_TRUE(k->IKMesh->enabled());
  EXPECT_FALSE(ball->canBeTriggeredByGoalkeeper);
  Seconds(0.5f);  // it reaches the keeper's chest
  EXPECT_FALSE(k->hunt);
  EXPECT_GT(Velocity(ball).z, 0.f) << "sent back towards the player";
  EXPECT_FALSE(ball->canTriggerRotate);
}

}  // namespace
