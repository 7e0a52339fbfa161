// A zombie of the game's template: hits by real balls, its fall, freeze and sinking, its walk
// and crawl, and the ball's pull towards the nearest zombie.
#include "tests/zombies/zombie_world.h"

namespace {

// Tests on single zombies: each builds one or two, starts something off (a ball, a damage call, an
// animator state), moves the world on with Step or Seconds and then reads hit points, the
// fixture's death count, the captured log and the ragdoll. A step is 0.01 s, so the waits are
// chosen to land just before or just after a moment of the zombie's timing. Nothing happens
// between steps, so a state that takes time to show needs at least one after its cause.
class Zombies : public ZombieWorld {};

// Takes the fastest part, not the mean, so a single part flung off is enough to break an upper
// bound.
float PartSpeed(ZombieAnimatorControl* z) {
  float top = 0;
  for (const Ref<Rigidbody>& rb : z->GetComponent<ZombieRagdoll>()->allParts)
    top = std::max(top, Vec3::Magnitude(rb->velocity()));
  return top;
}

TEST_F(Zombies, ABallThroughATriggerPartKillsWithoutAPush) {
  ZombieAnimatorControl* z = Zombie({0, 0, -3});
  GameObject* trigger = Box("ZombiePart", {4, 1, 0}, {0.5f, 0.5f, 0.5f}, true);
  // The box stands 4 units beside the zombie, so the ball can touch nothing else of it; this link
  // alone carries the hit to the body.
  trigger->AddComponent<ZombieColliderPart>()->ZombieBody = z;
  MakeBall({4, 1, 0});
  Step(2);
  EXPECT_EQ(z->HitPoints, 0) << "100 damage whatever the ball passes";
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(Falling(z));
  // The two log lines tell the deaths apart: "nodmg" for one without a push, "explosionAddForce"
  // for one that throws the part.
  EXPECT_EQ(Logged("nodmg"), 1);
  EXPECT_EQ(Logged("explosionAddForce"), 0);
  EXPECT_LT(PartSpeed(z), 0.3f) << "parts start at rest";
  EXPECT_FALSE(z->enabled());
  EXPECT_FALSE(z->GetComponent<Animator>()->enabled());
}

TEST_F(Zombies, ABallHittingAPartKillsAndThrowsThatPartAwayFromTheBall) {
  ZombieAnimatorControl* z = Zombie({0, 0, -3});
  z->GetComponent<Animator>()->Play("walk");
  Step();
  ZombieColliderPart* chest = Part(z, "Torso");
  ASSERT_NE(chest, nullptr);
  Rigidbody* chestBody = chest->GetComponent<Rigidbody>();
  const Vector3 at = chestBody->worldCenterOfMass();
  BallManager* ball = MakeBall(at + Vector3{0, 0, 1.5f});
  ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, -15});
  // At 15 units a second the ball covers the 1.5 units in about 10 steps; 30 leave room, and the
  // loop stops at the death so that the push is read while fresh.
  for (int i = 0; i < 30 && deaths == 0; ++i) Step();
  ASSERT_EQ(deaths, 1);
  Step(2);
  EXPECT_EQ(Logged("explosionAddForce"), 1);
  EXPECT_EQ(Logged("nodmg"), 0);
  EXPECT_TRUE(Falling(z));
  EXPECT_LT(chestBody->velocity().z, -0.5f) << "thrown back, along the ball's flight";
}

TEST_F(Zombies, AZombieDiesOnceAndATwoHitOneStaggersAtTheFirst) {
  const struct {
    int hitPoints;
    int deathsAfterFirst;
  } cases[] = {{100, 1}, {200, 0}};
  for (const auto& c : cases) {
    // The fixture's counter runs on through the cases, so each starts it from zero.
    deaths = 0;
    ZombieAnimatorControl* z = Zombie({0, 0, -3});
    z->HitPoints = c.hitPoints;
    ZombieColliderPart* head = Part(z, "Neck");
    ASSERT_NE(head, nullptr);
    // The 40 is not what comes off: the checks below expect 100 hit points lost for a hit that
    // counts.
    head->DealDamage(40);
    Seconds(0.1f);
    EXPECT_EQ(deaths, c.deathsAfterFirst) << c.hitPoints;
    EXPECT_EQ(Falling(z), c.deathsAfterFirst == 1) << c.hitPoints;
    if (c.deathsAfterFirst == 0) {
      EXPECT_TRUE(z->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("damage"));
    }
    Seconds(0.1f);
    head->DealDamage(40);
    EXPECT_EQ(deaths, c.deathsAfterFirst) << "within 0.3 s: ignored";
    EXPECT_EQ(z->HitPoints, c.hitPoints - 100);
    // Now 0.35 s after the first hit, just past the 0.3 s in which hits are ignored: the zombie of
    // 200 goes from 100 to 0 here.
    Seconds(0.15f);
    head->DealDamage(40);
    EXPECT_EQ(deaths, 1) << c.hitPoints << ": the second hit kills; a corpse takes nothing";
    EXPECT_EQ(z->HitPoints, 0);
    // Well past the 0.3 s again, so what is ignored next is ignored because the zombie is dead.
    Seconds(0.5f);
    head->DealDamage(40);
    z->TakeDamage(999);
    EXPECT_EQ(deaths, 1) << c.hitPoints;
    EXPECT_EQ(z->HitPoints, 0);
    DestroyImmediate(z->gameObject());
  }
}

TEST_F(Zombies, AFallenZombieFreezesAtFourSecondsSinksAndIsGoneAtFiveAndAHalf) {
  ZombieAnimatorControl* z = Zombie({0, 0, -3});
  // A Ref, because it tests false once the object is destroyed; a plain pointer could not be
  // asked.
  Ref<GameObject> go = z->gameObject();
  const float rootY = go->transform()->position().y;
  z->TakeDamage(999);
  Seconds(3.95f);
  EXPECT_TRUE(Falling(z));
  Seconds(0.1f);
  EXPECT_FALSE(Falling(z)) << "frozen where it fell";
  EXPECT_NEAR(go->transform()->position().y, rootY, 0.035f);
  Seconds(1.4f);
  ASSERT_TRUE(go);
  // Sinking starts at 4 s and this is 5.45 s: 0.45 down in 1.45 s, about 0.3 a second.
  EXPECT_NEAR(go->transform()->position().y, rootY - 0.45f, 0.02f);
  Seconds(0.1f);
  EXPECT_FALSE(go) << "destroyed 5.5 s after the hit";
}

TEST_F(Zombies, AWalkerStopsTwoUnitsShortACrawlerKeepsGoingAndDamageSlidesBack) {
  GameObject* target = GameObject::Create("Target");
  target->transform()->SetPosition({0, 0, 6});
  const struct {
    const char* state;
    float nearest;  // how close it gets in 25 s
    float within;
  } cases[] = {{"walk", 2.f, 0.1f}, {"crawl", 0.f, 0.6f}};
  for (const auto& c : cases) {
    ZombieAnimatorControl* z = Zombie({1, 0, 0});
    z->target = target->transform();
    z->movingAvailable = true;
    z->GetComponent<Animator>()->Play(c.state);
    float nearest = 100;
    for (int i = 0; i < 2500; ++i) {
      Step();
      // The smallest distance is kept, not the last, since a crawler may pass the target and move
      // off again.
      nearest = std::min(
          nearest, Vec3::Distance(z->transform()->position(), target->transform()->position()));
    }
    EXPECT_NEAR(nearest, c.nearest, c.within) << c.state;
    EXPECT_NEAR(z->GetComponent<Animator>()->GetFloat("Distance"),
                Vec3::Distance(z->transform()->position(), target->transform()->position()), 0.05f);
    DestroyImmediate(z->gameObject());
  }
  ZombieAnimatorControl* z = Zombie({0, 0, 0});
  z->target = target->transform();
  z->movingAvailable = true;
  z->GetComponent<Animator>()->Play("damage");
  Seconds(0.3f);
  // 0.3 s is 30 steps, each one moveSpeed away from the target; at 0.003 that makes 0.09.
  EXPECT_NEAR(z->transform()->position().z, -30 * z->moveSpeed, 0.02f) << "slides backwards";
}

TEST_F(Zombies, TheMagnetBendsTheBallTowardsTheNearestLivingZombie) {
  ZombieAnimatorControl* far = Zombie({-2, 0, -6});
  // Both stand 2 to the side, so the depth decides: from the ball it is 8 to this one and 10 to
  // the other.
  ZombieAnimatorControl* near = Zombie({2, 0, -4});
  GameObject::Create("Magnet")->AddComponent<BallZombieMagnet>()->XVALUE = 0.1f;
  BallManager* ball = MakeBall({0, 1, 4});
  ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, -8});
  Step(3);
  const float towardsNear = ball->rb->velocity().x;
  EXPECT_GT(towardsNear, 0.15f);
  near->TakeDamage(100);
  Step(5);
  // Compared with the earlier sideways speed, as five steps need only turn the pull, not yet send
  // the ball to the left.
  EXPECT_LT(ball->rb->velocity().x, towardsNear - 0.3f) << "now pulled towards x = -2";
  (void)far;
}

}  // namespace
