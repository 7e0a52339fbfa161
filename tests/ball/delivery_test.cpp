// Ball delivery: the arcade's attack points, the drop machine, the hand buttons and the spawner.
#include <cmath>

#include "ball/attack_point_changer.h"
#include "ball/score_manager.h"
#include "ball/touch_spawn_ball.h"
#include "bodies/rigged_avatar.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/surfaces.h"
#include "tests/ball/ball_world.h"

namespace {

// --- the arcade round -------------------------------------------------------------------

class AttackPoints : public BallWorld {
 protected:
  // Every object the changer refers to is assigned before the single Step() at the end, because
  // that frame runs its start-up, which already works on the points and the wall.
  AttackPoints() {
    board = GameObject::Create("Board")->AddComponent<ScoreManager>();
    ball = MakeBall({0, 0.2f, 0});
    GameObject* changerObject = GameObject::Create("Changer");
    changer = changerObject->AddComponent<AttackPointChanger>();
    changer->GatePoint = goal;  // (0, 1, -11)
    changer->Ball = ball;
    avatar = GameObject::Create("Avatar")->AddComponent<RiggedAvatar>();
    avatar->SetEnabled(false);  // no bones: only its torso fields are used here
    // Three different non-zero parts, so that a wrong turn or a swapped axis shows up in the
    // TorsoCorrection check.
    avatar->torsoPositon = {0.1f, 0.9f, 0.2f};
    changer->Player = avatar;
    body = GameObject::Create("BodyRotationElement")->transform();
    head = GameObject::Create("HeadRotation")->transform();
    keeper = GameObject::Create("AnimationGoalKeeper")->transform();
    changer->BodyRotationElement = body;
    changer->HeadRotation = head;
    changer->AnimationGoalKeeper = keeper;
    wall = GameObject::Create("Wall");
    changer->wallGuys = wall;
    // Points stand at x = -4, -2, 0, 2 and 4 on the line z = 0. The order of creation matters: the
    // marker becomes child 0 and the dropper child 1, and the start test reads them by those
    // indexes.
    for (int i = 0; i < 5; ++i) {
      GameObject* point = GameObject::Create("Point" + std::to_string(i));
      point->transform()->SetPosition({i * 2.f - 4, 0, 0});
      GameObject* marker = GameObject::Create("Marker", point->transform());
      marker->AddComponent<MeshRenderer>();
      GameObject::Create("Dropper", point->transform());
      changer->SpawnPoints.push_back(point->transform());
    }
    Step();
  }
  // One shot: the ball is put back with its result.
  void Shot(bool goal) { changer->ChangePosition(goal); }
  // The ball's place for a point: 0.4 from it along the line to the goal. For point 1 at (-2, 0,
  // 0) and the goal at (0, 1, -11) the difference has length 11.22, which gives about (-1.93,
  // 0.04, -0.39). The small height comes from the goal's y of 1, so tests compare only x and z
  // with this.
  Vector3 SpotOf(int index) const {
    Vector3 p = changer->SpawnPoints[index]->position();
    return p - Vec3::Normalized(p - goal->position()) * 0.4f;
  }

  ScoreManager* board = nullptr;
  BallManager* ball = nullptr;
  AttackPointChanger* changer = nullptr;
  RiggedAvatar* avatar = nullptr;
  Transform *body = nullptr, *head = nullptr, *keeper = nullptr;
  GameObject* wall = nullptr;
};

TEST_F(AttackPoints, StartHidesMarkersAndWallAndShowsTheFirstDropper) {
  EXPECT_FALSE(wall->activeSelf());
  for (int i = 0; i < 5; ++i) {
    Transform* point = changer->SpawnPoints[i];
    EXPECT_FALSE(point->GetChild(0)->gameObject()->GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(point->GetChild(1)->gameObject()->activeSelf(), i == 0) << i;
  }
}

TEST_F(AttackPoints, ThreeMissesMoveOnAndRecordAMissAGoalMovesOnAtOnce) {
  // Counting from -1, the first Shot brings ballCount to 0 and leaves the board alone. Of the
  // three misses that follow, the first two keep point 0 and the third moves on, so three balls
  // yield one recorded result.
  changer->ballCount = -1;  // a game starts: the first placement records nothing
  Shot(false);
  EXPECT_EQ(changer->ballCount, 0);
  EXPECT_EQ(board->shotsDone, 0);
  Shot(false);
  Shot(false);
  EXPECT_EQ(changer->PositionNumber, 0);
  Shot(false);  // the third ball at point 0 missed
  EXPECT_EQ(changer->PositionNumber, 1);
  EXPECT_EQ(board->shotsDone, 1);
  EXPECT_FALSE(board->shots[0]);
  Shot(true);  // the first ball at point 1 scored
  EXPECT_EQ(changer->PositionNumber, 2);
  EXPECT_EQ(changer->ballCount, 0);
  EXPECT_EQ(board->shotsDone, 2);
  EXPECT_TRUE(board->shots[1]);
}

TEST_F(AttackPoints, PlacementFacesTheGoalFromTheNewPoint) {
  Shot(true);  // to point 1, rot 30
  Vector3 n = SpotOf(1);
  EXPECT_NEAR(ball->initPosition.x, n.x, 1e-4f);
  EXPECT_NEAR(ball->initPosition.z, n.z, 1e-4f);
  // The height is the ball's own 0.2 from the fixture, not the 0.04 that SpotOf works out.
  EXPECT_NEAR(ball->initPosition.y, 0.2f, 1e-4f);
  // The ball itself moves 0.2 s later (with a sensor).
  EXPECT_GT(std::fabs(ball->transform()->position().x - n.x), 0.1f);
  Seconds(0.25f);
  EXPECT_NEAR(ball->transform()->position().x, n.x, 1e-3f);
  // The body looks the opposite way to the head and the keeper: 30 + 180 = 210 degrees. It is
  // checked as a local rotation, the other two as world rotations.
  EXPECT_LT(Quat::Angle(body->localRotation(), Quat::Euler(0, 210, 0)), 0.01f);
  EXPECT_LT(Quat::Angle(head->rotation(), Quat::Euler(0, 30, 0)), 0.01f);
  EXPECT_LT(Quat::Angle(keeper->rotation(), Quat::Euler(0, 30, 0)), 0.01f);
  // The offset is turned with the body and then taken from the point, so adding the turned torso
  // to the correction lands exactly on the point. Here (0.1, 0.9, 0.2) turned by 210 degrees is
  // about (-0.19, 0.9, -0.12), and the correction is about (-1.81, -0.9, 0.12).
  Vector3 torso =
      changer->SpawnPoints[1]->position() - Quat::Euler(0, 210, 0) * avatar->torsoPositon;
  EXPECT_NEAR(Vec3::Distance(avatar->TorsoCorrection, torso), 0, 1e-4f);
  // The feet's movement vectors turn with the point.
  Vector3 turned = changer->Angle() * Vector3{0, 0, 1};
  // Forward turned by 30 degrees about y has x = sin 30 = 0.5. The positive sign fixes the
  // direction of the turn.
  EXPECT_NEAR(turned.x, std::sin(glm::radians(30.f)), 1e-4f);
}

TEST_F(AttackPoints, SensorlessPlacementMovesAtOnceAndSwitchesDroppers) {
  // Set after start-up, so the flag has to be read when the shot is placed. No Step() follows the
  // shot: the ball's position must already be right when ChangePosition returns.
  changer->NOVICOVR = true;
  Shot(true);
  EXPECT_NEAR(ball->transform()->position().x, SpotOf(1).x, 1e-4f);
  EXPECT_FALSE(changer->ballDropper[0]->activeSelf());
  EXPECT_TRUE(changer->ballDropper[1]->activeSelf());
  EXPECT_LT(Quat::Angle(head->rotation(), Quat::identity), 0.01f);  // head not turned
}

TEST_F(AttackPoints, PhaseTwoPlaysPointZeroWithTheWallAndThenEndsTheRound) {
  // ballCount is not set to -1 here, so each shot counts. Five goals use up points 0 to 4, and the
  // fifth one opens the second phase; four more stay at point 0 and one ends the round, 5 + 4 + 1
  // = 10 results.
  for (int i = 0; i < 5; ++i) Shot(true);
  EXPECT_EQ(Logged("GUYS!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!1"), 1);
  EXPECT_TRUE(wall->activeSelf());
  EXPECT_FALSE(changer->EnableRotationOfPlaces);
  EXPECT_EQ(changer->num(), 0);
  EXPECT_NEAR(ball->initPosition.x, SpotOf(0).x, 1e-4f);
  for (int i = 0; i < 4; ++i) {
    Shot(true);
    EXPECT_EQ(changer->num(), 0);  // phase 2 stays at point 0
    EXPECT_FALSE(changer->EnableRotationOfPlaces);
  }
  Shot(true);  // the tenth shot ends the round
  EXPECT_TRUE(changer->EnableRotationOfPlaces);
  EXPECT_FALSE(wall->activeSelf());
  EXPECT_EQ(changer->PositionNumber, 0);
  // The counter returns to 0 after the tenth result while the results themselves stay on the
  // board, which is why all of them can still be read below.
  EXPECT_EQ(board->shotsDone, 0);  // ten shots recorded, wrapped
  for (bool s : board->shots) EXPECT_TRUE(s);
}

// --- the drop machine -------------------------------------------------------------------

class Drops : public BallWorld {
 protected:
  // The machine starts at x = 6, but DropBall(x) moves it. Its references are set before Step() so
  // that it starts complete.
  Drops() {
    ballTemplate = Prefab("Ball", [](GameObject& root) {
      root.tag = "Ball";
      auto* rb = root.AddComponent<Rigidbody>();
      rb->SetMass(kMass);
      root.AddComponent<SphereCollider>()->SetRadius(kRadius);
      root.AddComponent<BallManager>();
    });
    headObject = GameObject::Create("Head");
    headObject->transform()->SetPosition({0, 0.9f, 2.5f});
    GameObject* machine = GameObject::Create("DropMachine");
    machine->transform()->SetPosition({6, 0.2f, -3});
    drop = machine->AddComponent<BallDropScript>();
    drop->ballTemplate = ballTemplate;
    drop->Head = headObject->transform();
    drop->gate = goal;
    drop->player = player;
    drop->grass = grass;
    Step();
  }
  // HeadBounce is a free function and Run() is protected, so it needs friendship to advance the
  // world.
  friend std::pair<Vector3, Vector3> HeadBounce(Drops&, BallDropScript*, const char*,
                                                const PhysicMaterial&);
  void Run(float s) { Seconds(s); }
  Prefab ballTemplate;
  GameObject* headObject = nullptr;
  BallDropScript* drop = nullptr;
};

TEST_F(Drops, HeaderVelocityArrivesAboveAndShortOfTheHead) {
  const Vector3 D{6, 0.2f, -3}, H{0, 0.9f, 2.5f};
  const float g = -9.81f;
  Vector3 v1 = BallDropScript::HeaderVelocity(D, H, 1, g);
  // With T = 1 the upward speed is the height to gain plus what gravity takes back: 1.0 - 0.2 +
  // 4.905 = 5.705.
  EXPECT_FLOAT_EQ(v1.y, H.y + 0.1f - D.y - g / 2);
  // Puts the velocity back into the flight equation for a short, a normal and a long flight. All
  // three must pass through the same target, (0, 1.0, 2.35), which is 0.1 above the head and 0.15
  // short of it.
  for (float T : {0.5f, 1.f, 1.6f}) {
    Vector3 v = BallDropScript::HeaderVelocity(D, H, T, g);
    Vector3 at = D + v * T + Vector3{0, 0.5f * g * T * T, 0};
    EXPECT_NEAR(at.x, H.x, 1e-4f);
    EXPECT_NEAR(at.y, H.y + 0.1f, 1e-4f);
    EXPECT_NEAR(at.z, H.z - 0.15f, 1e-4f);
  }
}

TEST_F(Drops, DropBallReplacesTheBallsAndThrowsTheNewOneAtTheHead) {
  BallManager* old = MakeBall({0, 0.2f, 0});
  // A Ref turns false once its object is destroyed, so the test can ask about the old ball after
  // the step that removes it.
  Ref<GameObject> oldObject = old->gameObject();
  int pushes = 0;
  BallDropScript::EyePushButton.Subscribe(this, [&] { ++pushes; });
  drop->DropBall(5.f);
  EXPECT_EQ(pushes, 1);
  Step();
  EXPECT_FALSE(oldObject);
  EXPECT_FLOAT_EQ(drop->transform()->position().x, 5.f);
  Ref<GameObject> thrown = drop->ball;
  ASSERT_TRUE(thrown);
  BallManager* bm = thrown->GetComponent<BallManager>();
  EXPECT_FALSE(bm->canBeTriggeredByGoalkeeper);
  EXPECT_FALSE(bm->canTriggerRotate);
  EXPECT_EQ(bm->CenterOfGate.get(), goal);
  Rigidbody* rb = thrown->GetComponent<Rigidbody>();
  Seconds(0.1f);
  EXPECT_TRUE(rb->isKinematic());  // held in the machine
  Seconds(1.15f);
  EXPECT_FALSE(rb->isKinematic());
  // In flight for flyingTime (1 s): it arrives just above the head.
  Vector3 start = thrown->transform()->position();
  // The ball may already have left the machine. It covers 5 units in x in one second, so 0.15
  // allows about 0.03 s of flight.
  EXPECT_NEAR(start.x, 5.f, 0.15f);
  float nearest = 10;
  // 110 steps are 1.1 s, enough for the whole one-second flight. The aim point is sqrt(0.1² +
  // 0.15²) = 0.18 from the head's centre, hence the limit of 0.25 below.
  for (int i = 0; i < 110; ++i) {
    Step();
    nearest = std::min(nearest, Vec3::Distance(thrown->transform()->position(),
                                               headObject->transform()->position()));
  }
  EXPECT_LT(nearest, 0.25f);
  // It lives 12 s in all (kept from its own restart, which would come first with no grass).
  bm->restart = false;
  // About 2.4 s have gone by since the drop, so this stops just short of 12 s with the ball still
  // there, and the next 0.2 s take it past its end.
  Seconds(12.f - 2.4f - 0.1f);
  EXPECT_TRUE(thrown);
  Seconds(0.2f);
  EXPECT_FALSE(thrown);
}

// The thrown ball meets a solid head; returns its velocity before and after the contact.
std::pair<Vector3, Vector3> HeadBounce(Drops& t, BallDropScript* drop, const char* tag,
                                       const PhysicMaterial& ballSurface) {
  GameObject* head = GameObject::Create("HeadBody");
  head->tag = tag;
  head->transform()->SetPosition(drop->Head->position());
  // Kinematic, so the hit does not push the head away and both throws of a pair meet the same
  // obstacle.
  head->AddComponent<Rigidbody>()->SetIsKinematic(true);
  head->AddComponent<SphereCollider>()->SetRadius(0.12f);
  drop->DropBall(6.f);
  Ref<GameObject> thrown = drop->ball;
  // The surface can only be set after DropBall, which creates the ball, and must be set before the
  // ball reaches the head.
  thrown->GetComponent<SphereCollider>()->SetMaterial(ballSurface);
  t.Run(1.25f);
  Rigidbody* rb = thrown->GetComponent<Rigidbody>();
  BallManager* bm = thrown->GetComponent<BallManager>();
  Vector3 before{0.f};
  // A contact sets freeTime to 4 from a value far above 100, and that ends the loop. Since
  // `before` is read ahead of each step, it then holds the last velocity in free flight. The 120
  // steps bound the wait if the ball misses.
  for (int i = 0; i < 120 && bm->freeTime > 100; ++i) {
    before = rb->velocity();
    t.Run(0.01f);
  }
  EXPECT_FLOAT_EQ(bm->freeTime, 4.f);  // the contact happened
  Vector3 after = rb->velocity();
  // The next call builds its own head at the same place, so this one must be gone by then.
  Destroy(head);
  return {before, after};
}

// The rule multiplies what the contact left: little off a dead ball, much off the game's
// bouncing one.
TEST_F(Drops, HeadingTheThrownBallSendsItBackWithTheHeaderMultipliers) {
  Vector3 deadBounce{0.f};
  // The dead ball goes first because its bounce is the yardstick for the bouncing one. In each
  // pass the same throw is made at an untagged and at a "Head" sphere, so the ratio of the two
  // results is the rule alone.
  for (bool bouncing : {false, true}) {
    SCOPED_TRACE(bouncing ? "bouncing ball" : "dead ball");
    const PhysicMaterial surface = bouncing ? Surfaces::Ball() : PhysicMaterial{};
    auto [in, plain] = HeadBounce(*this, drop, "Untagged", surface);
    auto [in2, header] = HeadBounce(*this, drop, "Head", surface);
    EXPECT_GT(in.z, 1.f);  // it came towards the player
    // Equal incoming speeds make the two throws comparable; without this the multipliers below
    // would prove nothing.
    EXPECT_NEAR(in2.z, in.z, 1e-3f);
    EXPECT_LT(plain.z, 0.f);  // the head turned it back towards the goal side
    EXPECT_NEAR(header.x, plain.x * 2.5f, 0.01f);
    EXPECT_NEAR(header.y, plain.y * 1.4f, 0.01f);
    EXPECT_NEAR(header.z, plain.z * 2.5f, 0.01f);
    if (!bouncing)
      deadBounce = plain;
    else
      EXPECT_LT(plain.z, deadBounce.z - 2.f) << "the bounce kept the ball's speed";
  }
}

TEST_F(Drops, FakeBallIsThrownLaterAndLivesTenSeconds) {
  // Created far off at z = 50, so that finding it at z = -3 shortly afterwards shows that
  // DropBall(fake) brought it to the machine.
  GameObject* fake = ballTemplate.Instantiate({0, 0, 50}, Quat::identity);
  Ref<GameObject> f = fake;
  drop->DropBall(fake);
  fake->GetComponent<BallManager>()->restart = false;  // no restart of its own
  Seconds(0.1f);
  EXPECT_NEAR(fake->transform()->position().z, -3.f, 1e-3f);
  EXPECT_TRUE(fake->GetComponent<Rigidbody>()->isKinematic());
  // Now 2.3 s after the call; a ball of the machine's own is already loose after 1.26 s.
  Seconds(2.2f);
  EXPECT_FALSE(fake->GetComponent<Rigidbody>()->isKinematic());
  // The ball is alive 12.1 s after the call and gone by 12.4 s, so its ten seconds do not run from
  // the call itself.
  Seconds(9.8f);
  EXPECT_TRUE(f);
  Seconds(0.3f);
  EXPECT_FALSE(f);
}

// --- hand buttons and the spawner --------------------------------------------------------

class Buttons : public Drops {
 protected:
  // The Drops constructor has already run its Step(), so the spawner starts only with the first
  // step of the test, and its times count from there.
  Buttons() {
    GameObject* spot = GameObject::Create("BallSpot");
    spot->transform()->SetPosition({0, 0.2f, 2});
    spawner = GameObject::Create("Spawner")->AddComponent<TouchSpawnBall>();
    spawner->ballTemplate = ballTemplate;
    spawner->spawnBallPoint = spot->transform();
    spawner->centerOfGate = goal;
    spawner->grass = grass;
    spawner->player = player;
  }
  SpawnButton* MakeButton(ButtonType type, const Vector3& at) {
    GameObject* go = GameObject::Create("Button");
    go->transform()->SetPosition(at);
    auto* c = go->AddComponent<SphereCollider>();
    c->SetRadius(0.1f);
    c->SetIsTrigger(true);
    GameObject* red = GameObject::Create("Red", go->transform());
    auto* b = go->AddComponent<SpawnButton>();
    b->buttonType = type;
    b->cooldown = 1.f;
    b->redSphere = red;
    return b;
  }
  // The tag is a parameter because it decides whether a button reacts. The hand waits at y = 5,
  // clear of the buttons.
  GameObject* MakeHand(const char* tag) {
    GameObject* go = GameObject::Create("Hand");
    go->tag = tag;
    go->transform()->SetPosition({0, 5, 0});
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    go->AddComponent<SphereCollider>()->SetRadius(0.05f);
    return go;
  }
  // One step on the button reports the entry, and one step away ends the contact so that the next
  // press is a new entry. A press takes 0.02 s in all.
  void Press(GameObject* hand, SpawnButton* button) {
    hand->transform()->SetPosition(button->transform()->position());
    Step();
    hand->transform()->SetPosition({0, 5, 0});
    Step();
  }
  TouchSpawnBall* spawner = nullptr;
};

TEST_F(Buttons, KickButtonSpawnsOnlyForAHandAndOutsideItsCoolDown) {
  SpawnButton* button = MakeButton(ButtonType::kick, {-1, 0.5f, 2});
  int kicks = 0;
  SpawnButton::ButtonPushToKick.Subscribe(this, [&] { ++kicks; });
  GameObject* hand = MakeHand("Hand");
  GameObject* elbow = MakeHand("Hands");
  Step();
  EXPECT_TRUE(button->cd);                        // cooling down from its enabling
  EXPECT_FALSE(button->redSphere->activeSelf());  // hidden at start all the same
  Seconds(1.05f);
  EXPECT_FALSE(button->cd);
  // "Hands" differs from "Hand" by one letter: the tag must match exactly.
  Press(elbow, button);
  EXPECT_EQ(kicks, 0);
  Press(hand, button);
  EXPECT_EQ(kicks, 1);
  EXPECT_TRUE(button->cd);
  EXPECT_TRUE(button->redSphere->activeSelf());
  ASSERT_TRUE(spawner->ball);
  EXPECT_FALSE(spawner->autoSpawn);
  Ref<GameObject> first = spawner->ball;
  Press(hand, button);  // during the cool-down
  EXPECT_EQ(kicks, 1);
  // With the steps of the two presses, this comes to about 1.03 s after the accepted one, just
  // past the cool-down of 1 s. The ignored press must not have started it again.
  Seconds(1.f);
  EXPECT_FALSE(button->redSphere->activeSelf());
  Press(hand, button);
  EXPECT_EQ(kicks, 2);
  Step();
  EXPECT_FALSE(first);  // the new ball replaced it
  EXPECT_TRUE(spawner->ball);
}

TEST_F(Buttons, HeadButtonThrowsABallFromTheMachine) {
  SpawnButton* button = MakeButton(ButtonType::head, {1, 0.5f, 2});
  int heads = 0;
  SpawnButton::ButtonPushToHead.Subscribe(this, [&] { ++heads; });
  GameObject* hand = MakeHand("Hand");
  // A button cools down from its enabling, so a press before 1 s would be ignored.
  Seconds(1.05f);
  Press(hand, button);
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(Logged("buttonPushToHead"), 1);
  // The machine is moved sideways for the throw, and the test checks only the range of x, not a
  // fixed place.
  float x = drop->transform()->position().x;
  EXPECT_GE(x, 4.6f);
  EXPECT_LE(x, 7.6f);
  EXPECT_TRUE(drop->ball);
}

TEST_F(Buttons, ButtonsHideInHeadOnlyPlay) {
  // Must be set before the button's first step, in which it hides itself. The fixture's destructor
  // sets the mode back.
  GameModeParams::NoSensor = true;
  SpawnButton* button = MakeButton(ButtonType::kick, {-1, 0.5f, 2});
  Step();
  EXPECT_FALSE(button->gameObject()->activeSelf());
}

TEST_F(Buttons, SpawnerMakesOneBallByItselfAndEachLivesItsTime) {
  // The automatic ball comes at about 4 s: none at 3.9 s, one at 4.1 s.
  Seconds(3.9f);
  EXPECT_FALSE(spawner->ball);
  Seconds(0.2f);
  ASSERT_TRUE(spawner->ball);
  Ref<GameObject> first = spawner->ball;
  BallManager* bm = first->GetComponent<BallManager>();
  EXPECT_EQ(bm->player.get(), player);
  EXPECT_FALSE(spawner->autoSpawn);
  Seconds(8.f);
  EXPECT_EQ(spawner->ball.get(), first.get());  // no second automatic ball
  bm->freeTime = 1000;                          // keep it from its idle restart
  // The ball was up to 0.1 s old when first seen, so it is now at most 0.1 + 8 + 6.8 = 14.9 s old.
  // The following 0.3 s carry it past its 15 s.
  Seconds(15.f - 8.f - 0.2f);
  EXPECT_TRUE(first);
  Seconds(0.3f);
  EXPECT_FALSE(first);
}

TEST_F(Buttons, TutorialBallIsKinematicAndKeepsTheOthers) {
  spawner->SpawnBall();
  // Kept before the second spawn, which points spawner->ball at the tutorial ball. Unlike a ball
  // from the kick button, that one leaves the earlier ball in the world.
  Ref<GameObject> first = spawner->ball;
  spawner->SpawnTutorialBall();
  Step();
  EXPECT_TRUE(first);
  EXPECT_TRUE(spawner->ball->GetComponent<Rigidbody>()->isKinematic());
}

}  // namespace
