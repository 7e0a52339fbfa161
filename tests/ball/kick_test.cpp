// Foot, shin and solid kicks on the real physics world.
#include <cmath>

#include "ball/kick_sound_rotation.h"
#include "ball/score_manager.h"
#include "bodies/shin_script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "sensorlink/game_mode_params.h"
#include "tests/ball/ball_world.h"

namespace {

class DebugSwitch : public Behaviour {
 public:
  BallManager* ball = nullptr;
  void FixedUpdate() override { ball->debug = true; }
};

class Kicks : public BallWorld {
 protected:
  // A resting ball 11 m in front of the goal centre (which is at (0, 1, -11)).
  BallManager* RestingBall() {
    BallManager* ball = MakeBall({0, 0.5f, 0});
    GameObject* sound = GameObject::Create("KickSound");
    sound->AddComponent<AudioSource>();
    kickSound = sound->AddComponent<KickSoundRotation>();
    kickSound->clips = {ClipSynth::Kick()};
    ball->KickSound = kickSound;
    Step();
    return ball;
  }
  // Velocity change of one step of force k * s * SpeedMult.
  static Vector3 KickVelocity(const Vector3& k, float s, float speedMult = 1000) {
    return k * (s * speedMult * kStep / kMass);
  }
  KickSoundRotation* kickSound = nullptr;
};

struct ClampCase {
  float footSpeed;
  float applied;  // the clamped speed
};

class KickClamp : public Kicks, public testing::WithParamInterface<ClampCase> {};

// A flat kick along -z: k = (0, 0.15 / s, -1) after the lift.
TEST_P(KickClamp, SpeedIsClampedAndTheKickLifted) {
  const ClampCase& c = GetParam();
  BallManager* ball = RestingBall();
  FootScript* foot = MakeFoot("Foot", Vector3{0, 0, 1} * c.footSpeed);
  Touch(foot->gameObject(), ball);
  Step();
  Vector3 want = KickVelocity({0, 0.15f / c.applied, -1}, c.applied);
  Vector3 v = Velocity(ball);
  EXPECT_NEAR(v.x, 0, 1e-3);
  EXPECT_NEAR(v.y, want.y, 0.01f);
  EXPECT_NEAR(v.z, want.z, 0.01f);
  EXPECT_FLOAT_EQ(ball->topspeed, c.applied);
  EXPECT_EQ(ball->topObject.get(), foot->gameObject());
  EXPECT_EQ(Logged(Fmt::Float(c.footSpeed) + " speed"), 1);
  EXPECT_TRUE(kickSound->lastClip());
  EXPECT_FLOAT_EQ(ball->freeTime, 4.f - 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Ball, KickClamp,
                         testing::Values(ClampCase{0.25f, 0.45f}, ClampCase{0.6f, 0.6f},
                                         ClampCase{3.f, 0.75f}));

// A foot resting against the ball (the arcade puts it back under the feet) does not kick it:
// it stays put, no kick is taken (the next real one applies), no thud.
TEST_F(Kicks, AStillFootDoesNotKick) {
  for (float still : {0.f, 0.1f, 0.19f}) {
    BallManager* ball = RestingBall();
    FootScript* foot = MakeFoot("Foot", Vector3{0, 0, 1} * still);
    Touch(foot->gameObject(), ball);
    Step();
    EXPECT_LT(Vec3::Magnitude(Velocity(ball)), 0.05f) << still;
    EXPECT_EQ(ball->topObject.get(), nullptr) << still;
    EXPECT_FLOAT_EQ(ball->topspeed, 0.f) << still;
    EXPECT_FALSE(kickSound->lastClip()) << still;
    Destroy(ball->gameObject());
    Destroy(foot->gameObject());
    Destroy(kickSound->gameObject());
    Step();
  }
}

// The shot board is offered the speed the kick gives the ball (shown times a factor in
// [5.8, 6.5]), not that of the ball stopped for the kick.
TEST_F(Kicks, TheShotBoardGetsTheSpeedOfTheKick) {
  auto* board = GameObject::Create("ShotBoard")->AddComponent<ScoreManager>();
  BallManager* ball = RestingBall();
  FootScript* foot = MakeFoot("Foot", {0, 0, 0.6f});
  Touch(foot->gameObject(), ball);
  Step();
  const float kicked = Vec3::Magnitude(Velocity(ball));
  EXPECT_NEAR(kicked, Vec3::Magnitude(KickVelocity({0, 0.25f, -1}, 0.6f)), 0.01f);
  EXPECT_GE(board->speed[0], 5.8f * kicked - 1e-3f);
  EXPECT_LE(board->speed[0], 6.5f * kicked + 1e-3f);
}

// Two kicks in one physics step (foot and shin of one strike) push once: the faster one.
TEST_F(Kicks, TwoKicksInOneStepPushOnceWithTheFasterOne) {
  BallManager* ball = RestingBall();
  FootScript* slow = MakeFoot("Foot", {0, 0, 0.5f});
  FootScript* fast = MakeFoot("Foot", {0, 0, 0.7f}, {-5, 5, 5});
  slow->transform()->SetPosition(ball->transform()->position());
  fast->transform()->SetPosition(ball->transform()->position());
  Step();
  EXPECT_EQ(Logged("0.5 speed") + Logged("0.7 speed"), 2);
  Step();
  EXPECT_NEAR(Velocity(ball).z, KickVelocity({0, 0.15f / 0.7f, -1}, 0.7f).z, 0.01f);
  EXPECT_NEAR(Velocity(ball).y, KickVelocity({0, 0.15f / 0.7f, -1}, 0.7f).y, 0.01f);
}

TEST_F(Kicks, VerticalPartIsScaledByYmultiplyBeforeTheLift) {
  BallManager* ball = RestingBall();
  ball->Ymultiply = 2;
  // Moving forward and up: k = -(move) = (0, 0.4, -1) -> y doubled -> (0, 0.8, -1) normalised.
  FootScript* foot = MakeFoot("Foot", {0, -0.4f, 1});
  Touch(foot->gameObject(), ball);
  Step();
  Vector3 k = Vec3::Normalized({0, 0.8f, -1});
  float s = Vec3::Magnitude(Vector3{0, -0.4f, 1});
  Vector3 want = KickVelocity(k, std::min(s, 0.75f));
  EXPECT_NEAR(Velocity(ball).y, want.y, 0.01f);
  EXPECT_NEAR(Velocity(ball).z, want.z, 0.01f);
}

TEST_F(Kicks, KickAwayFromTheGoalLeavesTheBallStopped) {
  BallManager* ball = RestingBall();
  ball->rb->SetIsKinematic(true);
  FootScript* foot = MakeFoot("Foot", {0, 0, -0.6f});  // moving towards +z, away from the goal
  Touch(foot->gameObject(), ball);
  Step(5);
  EXPECT_FLOAT_EQ(Vec3::Magnitude(Velocity(ball)), 0.f);
  EXPECT_TRUE(ball->rb->isKinematic());
  EXPECT_FALSE(kickSound->lastClip());
  // The handling stopped before the "any" rule.
  EXPECT_FLOAT_EQ(ball->timeToRevive, ball->ReviveTime);
}

// The arcade reuses one ball for every shot: an applied kick wakes the keeper's zone again
// (a hunt disarmed it), a refused one does not; the ball's restart forgets the last shot's
// speed and foot and allows the curl again, so that the same foot's next, softer shot applies.
TEST_F(Kicks, EveryAppliedKickIsContestedAndARestartStartsTheShotAfresh) {
  GameModeParams::arcadeMode = true;
  BallManager* ball = RestingBall();
  FootScript* away = MakeFoot("Foot", {0, 0, -0.6f});
  ball->canBeTriggeredByGoalkeeper = false;
  Touch(away->gameObject(), ball);
  Away(away->gameObject());
  EXPECT_FALSE(ball->canBeTriggeredByGoalkeeper) << "a refused kick";

  FootScript* foot = MakeFoot("Foot", {0, 0, 0.7f}, {-5, 5, 5});
  Touch(foot->gameObject(), ball);
  Away(foot->gameObject());
  EXPECT_TRUE(ball->canBeTriggeredByGoalkeeper) << "an applied kick";
  EXPECT_FLOAT_EQ(ball->topspeed, 0.7f);

  ball->canBeTriggeredByGoalkeeper = false;  // the keeper hunted it
  ball->canTriggerRotate = false;            // and saved it
  ball->BallRestart(false);
  EXPECT_TRUE(ball->canBeTriggeredByGoalkeeper);
  EXPECT_TRUE(ball->canTriggerRotate);
  EXPECT_FLOAT_EQ(ball->topspeed, 0.f);
  EXPECT_EQ(ball->topObject.get(), nullptr);
  EXPECT_FALSE(ball->gameObject()->destructionPending()) << "an arcade ball is put back";
  Step();
  foot->instantVelocityVector = {0, 0, 0.5f};
  Touch(foot->gameObject(), ball);
  Step();
  EXPECT_NEAR(Velocity(ball).z, KickVelocity({0, 0.3f, -1}, 0.5f).z, 0.05f)
      << "the same foot, softer";
}

TEST_F(Kicks, SameFootAtTheSameSpeedKicksOnceAndAnotherFootAlways) {
  BallManager* ball = RestingBall();
  FootScript* right = MakeFoot("Foot", {0, 0, 0.6f});
  FootScript* left = MakeFoot("Foot", {0, 0, 0.6f}, {-5, 5, 5});
  Vector3 first = KickVelocity({0, 0.25f, -1}, 0.6f);

  Touch(right->gameObject(), ball);
  Away(right->gameObject());
  EXPECT_NEAR(Velocity(ball).z, first.z, 0.01f);
  // Slow the ball down by hand; the same foot at the same speed does not kick again.
  ball->rb->SetVelocity({0, 0, -1});
  Touch(right->gameObject(), ball);
  Away(right->gameObject());
  EXPECT_NEAR(Velocity(ball).z, -1, 0.01f);
  // The other foot kicks even at a lower speed.
  left->instantVelocityVector = {0, 0, 0.5f};
  Touch(left->gameObject(), ball);
  Away(left->gameObject());
  EXPECT_NEAR(Velocity(ball).z, KickVelocity({0, 0.3f, -1}, 0.5f).z, 0.01f);
  EXPECT_FLOAT_EQ(ball->topspeed, 0.5f);
  // Back to the first foot: another object than the last kicker, so it kicks again.
  ball->rb->SetVelocity({0, 0, -1});
  Touch(right->gameObject(), ball);
  Away(right->gameObject());
  EXPECT_NEAR(Velocity(ball).z, first.z, 0.01f);
}

TEST_F(Kicks, NoSensorIgnoresFootAndShinContacts) {
  GameModeParams::NoSensor = true;
  BallManager* ball = RestingBall();
  for (const char* tag : {"Foot", "FootEdge"}) {
    FootScript* foot = MakeFoot(tag, {0, 0, 0.6f});
    Touch(foot->gameObject(), ball);
    Away(foot->gameObject());
    EXPECT_FLOAT_EQ(Vec3::Magnitude(Velocity(ball)), 0.f) << tag;
    EXPECT_FLOAT_EQ(ball->timeToRevive, ball->ReviveTime) << tag;
  }
  EXPECT_EQ(Logged(" speed", false), 0);
  EXPECT_FALSE(ball->topObject);
}

TEST_F(Kicks, ShinBlendsKneeAndFootByAlpha) {
  BallManager* ball = RestingBall();
  // The ball clears `debug` in its physics tick (after its velocity line); a switch ticking
  // after it sets it again for the contacts of the same step.
  GameObject::Create("DebugSwitch")->AddComponent<DebugSwitch>()->ball = ball;
  // Knee 0.5 above the foot; the ball 0.3 above and 0.1 in front of the foot:
  // alpha = 0.25 * (0.1 - 0.05 + 0.25) * 0.5 = 0.0375.
  Vector3 b = ball->transform()->position();
  FootScript* knee = MakeFoot("Knee", {0, 0, 0.5f}, b + Vector3{0, 0.2f, -0.1f} + Vector3{0, 4, 0});
  FootScript* foot =
      MakeFoot("Foot", {0.9f, 0, 0}, b + Vector3{0, -0.3f, -0.1f} + Vector3{0, 4, 0});
  GameObject* shin = GameObject::Create("Shin");
  auto* shinScript = shin->AddComponent<ShinScript>();
  shinScript->Knee = knee->gameObject();
  shinScript->Foot = foot->gameObject();
  GameObject* segment = GameObject::Create("Segment", shin->transform());
  segment->tag = "FootEdge";
  segment->transform()->SetPosition({5, 5, 5});
  segment->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* c = segment->AddComponent<SphereCollider>();
  c->SetRadius(0.05f);
  c->SetIsTrigger(true);
  Step();
  // The knee and foot stand where the formula wants them; the segment meets the ball.
  knee->transform()->SetPosition(b + Vector3{0, 0.2f, -0.1f});
  foot->transform()->SetPosition(b + Vector3{0, -0.3f, -0.1f});
  shinScript->SetEnabled(false);  // keep the segment where the test puts it
  segment->transform()->SetPosition(b);
  Step();
  Step();
  const float alpha = 0.0375f;
  const float s = (1 - alpha) * 0.5f + alpha * 0.9f;
  EXPECT_EQ(Logged("alpha = :   " + Fmt::Float(alpha)), 1);
  EXPECT_EQ(Logged(Fmt::Float(s) + " speed"), 1);
  Vector3 k = -Vector3{0, 0, 0.5f} * (1 - alpha) - Vector3{0.9f, 0, 0} * alpha;
  k = Vec3::Normalized(k);
  k.y = std::max(k.y, 0.15f / s);
  Vector3 want = KickVelocity(k, s);
  EXPECT_NEAR(Velocity(ball).x, want.x, 0.01f);
  EXPECT_NEAR(Velocity(ball).y, want.y, 0.01f);
  EXPECT_NEAR(Velocity(ball).z, want.z, 0.01f);
  EXPECT_EQ(ball->topObject.get(), segment);
}

// A kinematic foot block driven through the resting ball: the ball leaves with the foot's
// speed, and the solid kick's velocity rules then reshape it.
class SolidKick : public Kicks {
 protected:
  Vector3 Strike(const Vector3& footVelocity, bool withControl) {
    if (withControl) GameObject::Create("Control")->AddComponent<NewBallKickControl>();
    BallManager* ball = RestingBall();
    GameObject* foot = GameObject::Create("SolidFoot");
    foot->tag = "Foot";
    Vector3 start = ball->transform()->position() - Vec3::Normalized(footVelocity) * 0.3f;
    foot->transform()->SetPosition(start);
    auto* rb = foot->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    foot->AddComponent<BoxCollider>()->SetSize(Vector3{0.12f});
    Step();
    Vector3 p = start;
    for (int i = 0; i < 30 && ball->freeTime > 100; ++i) {
      p += footVelocity * kStep;
      rb->MovePosition(p);
      Step();
    }
    ball_ = ball;
    return Velocity(ball);
  }
  BallManager* ball_ = nullptr;
};

TEST_F(SolidKick, StraightUpBecomesALowDriveOfAtLeastNine) {
  Vector3 v = Strike({0, 3, 0}, false);
  // (0, 0.9, 0.3) * |v|, then y = 0.13 |v|, then raised to 9.
  EXPECT_NEAR(Vec3::Magnitude(v), 9, 0.05f);
  Vector3 n = Vec3::Normalized(v);
  Vector3 want = Vec3::Normalized({0, 0.13f * 0.9487f, 0.3f});
  EXPECT_NEAR(n.y, want.y, 0.01f);
  EXPECT_NEAR(n.z, want.z, 0.01f);
  EXPECT_EQ(Logged("wtf this kick"), 1);
  EXPECT_FALSE(ball_->rb->freezeRotation());
  EXPECT_FLOAT_EQ(ball_->freeTime, 4.f);
}

TEST_F(SolidKick, FastKickIsLimitedToTheSpeedLimitPlusFive) {
  // Without a control in the scene the limit is the class default 14; with one it is 15.
  EXPECT_NEAR(Vec3::Magnitude(Strike({0, 0, -30}, false)), 19, 0.05f);
  EXPECT_EQ(Logged("wtf this kick"), 0);
}

TEST_F(SolidKick, FastKickWithTheControlInTheScene) {
  EXPECT_NEAR(Vec3::Magnitude(Strike({0, 0, -30}, true)), 20, 0.05f);
}

}  // namespace
