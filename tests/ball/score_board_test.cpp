// The shot board, the simple keeper and the small ball effects.
#include <gtest/gtest.h>

#include "ball/ball_manager.h"
#include "ball/ball_shadow_script.h"
#include "ball/goal_keeper.h"
#include "ball/kick_sound_rotation.h"
#include "ball/score_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

// Runs the shot board, the keeper, the kick sound and the ball shadow in a bare engine, advancing
// it frame by frame. On the board, speed and points are offered to the current shot first; Point
// then records the result, lights a lamp and moves on to the next shot, and UpdateScore copies the
// stored shots into the tables. Lamps work in series of five, while the shots themselves wrap
// after ten. Random seeds are fixed where a factor or a clip is drawn, so runs repeat.
class Board : public testing::Test {
 protected:
  Board() {
    Random::InitState(3);
    GameLog::Get().SetMuted(true);
    goalLamp = Material::Create(Colors::green);
    missLamp = Material::Create(Colors::red);
    board = GameObject::Create("Board")->AddComponent<ScoreManager>();
    for (int i = 0; i < 5; ++i)
      board->lightBlubs.push_back(
          GameObject::Create("Lamp" + std::to_string(i))->AddComponent<Image>());
    board->trueBulb = goalLamp;
    board->falseBulb = missLamp;
    for (auto* table : {&board->lines, &board->lines2})
      for (int i = 0; i < 10; ++i) {
        GameObject* row = GameObject::Create("Row");
        // The order of creation matters: UpdateScoreFillsBothTables reads these children by index,
        // 0 for the lamp, 1 for the speed and 2 for the points.
        GameObject::Create("Lamp", row->transform())->AddComponent<Image>();
        GameObject::Create("Speed", row->transform())->AddComponent<Text>();
        GameObject::Create("Points", row->transform())->AddComponent<Text>();
        table->push_back(row);
      }
    engine.Frame(0.02);
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame count, so a quotient like 119.99 for 2.4 s still
    // gives 120 frames.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) engine.Frame(0.02);
  }
  // Null means that the lamp is cleared, as opposed to showing goalLamp or missLamp.
  const Material* Lamp(int i) const { return board->lightBlubs[i]->material.get(); }

  Engine engine;
  ScoreManager* board = nullptr;
  std::shared_ptr<Material> goalLamp, missLamp;
};

TEST_F(Board, SeriesOfFiveLightsLampsAndClearsThemLater) {
  const bool results[5] = {true, false, true, true, false};
  for (int i = 0; i < 5; ++i) board->Point(results[i]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Lamp(i), (results[i] ? goalLamp : missLamp).get()) << i;
  EXPECT_EQ(board->shotsDone, 5);
  // The two runs bracket the delayed clear: the lamps are still lit 2.4 s after the fifth shot and
  // dark by 2.6 s.
  Run(2.4f);
  EXPECT_NE(Lamp(0), nullptr);
  Run(0.2f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Lamp(i), nullptr) << i;
}

TEST_F(Board, SixthShotStartsANewSeriesAndCancelsThePendingClear) {
  for (int i = 0; i < 5; ++i) board->Point(false);
  Run(1);
  board->Point(true);  // shot 6: lamps cleared first, lamp 0 shows it
  EXPECT_EQ(Lamp(0), goalLamp.get());
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Lamp(i), nullptr);
  // The clear left over from the fifth shot would have come about 1.5 s into this run and wiped
  // lamp 0.
  Run(3);
  EXPECT_EQ(Lamp(0), goalLamp.get());  // the cancelled clear did not come
}

TEST_F(Board, TenShotsWrapAndLaterOffersGoToShotZero) {
  for (int i = 0; i < 10; ++i) {
    // The offer must come before Point, which moves on to the next shot; this way slot i holds i
    // points.
    board->ActionPointsUp(i);
    board->Point(i % 3 == 0);
  }
  EXPECT_EQ(board->shotsDone, 0);
  // Wrapping the counter keeps the old results: shot 9 was a goal (9 % 3 is 0) and shot 8 a miss.
  EXPECT_TRUE(board->shots[9]);
  EXPECT_FALSE(board->shots[8]);
  board->ActionPointsUp(100);
  EXPECT_EQ(board->ActionPoints[0], 100);
  board->ActionPointsClear();
  EXPECT_EQ(board->ActionPoints[0], 0);
  EXPECT_EQ(board->ActionPoints[9], 0);
}

// The board multiplies each offer by a random factor from 5.8 to 6.5. The offers are spaced so
// that the draw cannot change the outcome: 2 gives 11.6 to 13, 1 gives at most 6.5, and 3 gives at
// least 17.4.
TEST_F(Board, SpeedUpKeepsTheHighestOffer) {
  board->SpeedUp(2);
  float first = board->speed[0];
  EXPECT_GE(first, 11.6f);
  EXPECT_LE(first, 13.f);
  board->SpeedUp(1);  // at most 6.5: lower
  EXPECT_FLOAT_EQ(board->speed[0], first);
  board->SpeedUp(3);
  EXPECT_GE(board->speed[0], 17.4f);
  board->SpeedClear();
  EXPECT_FLOAT_EQ(board->speed[0], 0.f);
}

TEST_F(Board, UpdateScoreFillsBothTables) {
  board->SpeedUp(2);
  board->ActionPointsUp(105);
  board->Point(true);
  board->Point(false);
  board->UpdateScore();
  for (auto* table : {&board->lines, &board->lines2}) {
    Transform* row = (*table)[0]->transform();
    EXPECT_EQ(row->GetChild(0)->gameObject()->GetComponent<Image>()->material, goalLamp);
    // The table shows the speed cut down to a whole number, not rounded: 12.9 would read 12.
    EXPECT_EQ(row->GetChild(1)->gameObject()->GetComponent<Text>()->text,
              std::to_string(static_cast<int>(board->speed[0])));
    EXPECT_EQ(row->GetChild(2)->gameObject()->GetComponent<Text>()->text, "105");
    EXPECT_EQ((*table)[1]->transform()->GetChild(0)->gameObject()->GetComponent<Image>()->material,
              missLamp);
  }
}

class Keeper : public testing::Test {
 protected:
  Keeper() {
    ball = GameObject::Create("Ball");
    keeper = GameObject::Create("Keeper")->AddComponent<GoalKeeper>();
    keeper->range = 2;
    // This is distance per frame, not per second.
    keeper->speed = 0.05f;
    keeper->ballObject = ball;
  }
  float KeeperX() const { return keeper->transform()->position().x; }
  Engine engine;
  GameObject* ball = nullptr;
  GoalKeeper* keeper = nullptr;
};

TEST_F(Keeper, FollowsTheBallWithinTheRangeAndStopsInTheDeadZone) {
  // The keeper moves only if its ball has a BallManager, and a disabled one is enough.
  ball->AddComponent<BallManager>()->SetEnabled(false);
  struct Case {
    float ballX, target;
  };
  for (Case c : {Case{5, 2}, Case{-7, -2}, Case{0.7f, 0.7f}, Case{0, 0}}) {
    ball->transform()->SetPosition({c.ballX, 0, 0});
    EXPECT_FLOAT_EQ(keeper->TargetX(c.ballX), c.target);
    // At 0.05 a frame, 200 frames cover 10 units, well over the longest way here, the 4 units from
    // 2 to -2.
    for (int i = 0; i < 200; ++i) {
      engine.Frame(0.02);
      // The position may pass the range by up to one step, since it is the target that is clamped.
      ASSERT_LE(std::fabs(KeeperX()), 2 + keeper->speed + 1e-4f);
    }
    // The keeper halts once it is within 0.08 of the target, so it need not reach it exactly. The
    // step of 0.05 is smaller than that zone, so it cannot jump across it.
    EXPECT_LE(std::fabs(KeeperX() - c.target), 0.08f + 1e-4f) << c.ballX;
  }
  // Within 0.08 of the target: no step.
  ball->transform()->SetPosition({KeeperX() + 0.07f, 0, 0});
  float before = KeeperX();
  engine.Frame(0.02);
  EXPECT_FLOAT_EQ(KeeperX(), before);
  // One step per frame, whatever the frame time.
  ball->transform()->SetPosition({1.5f, 0, 0});
  engine.Frame(0.1);
  // The frame was five times longer than the others, yet the keeper moved a single 0.05 step;
  // scaling by time would have given 0.25.
  EXPECT_NEAR(KeeperX(), before + 0.05f, 1e-5f);
}

TEST_F(Keeper, StandsStillWhileItsBallHasNoBallManager) {
  // The ball is inside the range and outside the dead zone, so ten frames would otherwise move the
  // keeper by 0.5.
  ball->transform()->SetPosition({1, 0, 0});
  for (int i = 0; i < 10; ++i) engine.Frame(0.02);
  EXPECT_FLOAT_EQ(KeeperX(), 0.f);
}

TEST(KickSound, PlaysOneOfItsClips) {
  Engine engine;
  Random::InitState(1);
  GameObject* go = GameObject::Create("Sound");
  go->AddComponent<AudioSource>();
  auto* sounds = go->AddComponent<KickSoundRotation>();
  // Both clips hold the same silence, but the comparisons below are between pointers, so they
  // still count as different.
  auto a = AudioClip::Create("a", std::vector<float>(100, 0.f));
  auto b = AudioClip::Create("b", std::vector<float>(100, 0.f));
  sounds->clips = {a, b};
  engine.Frame(0.02);
  int seenA = 0, seenB = 0;
  for (int i = 0; i < 40; ++i) {
    sounds->Play();
    seenA += sounds->lastClip() == a;
    seenB += sounds->lastClip() == b;
    EXPECT_EQ(go->GetComponent<AudioSource>()->clip, sounds->lastClip());
  }
  // Of 40 plays about 20 each are expected; more than 5 shows that both clips are in use without
  // demanding an even split.
  EXPECT_GT(seenA, 5);
  EXPECT_GT(seenB, 5);
}

TEST(BallShadow, LiesFlatUnderTheBallOnTheGrass) {
  Engine engine;
  GameObject* grass = GameObject::Create("Grass");
  grass->transform()->SetPosition({0, -0.85f, 0});
  GameObject* ball = GameObject::Create("BallModel");
  ball->transform()->SetLocalScale(Vector3{0.22f});
  auto* shadow = GameObject::Create("Shadow")->AddComponent<BallShadowScript>();
  shadow->Ball = ball->transform();
  // Tilted on purpose, so that the rotation check below proves the shadow levels itself.
  shadow->transform()->SetRotation(Quat::Euler(30, 0, 0));
  ball->transform()->SetPosition({1, 2, 3});
  engine.Frame(0.02);
  Vector3 s = shadow->transform()->localScale();
  EXPECT_FLOAT_EQ(s.x, 0.22f * 0.9f);
  EXPECT_FLOAT_EQ(s.y, 0.03f);
  Vector3 p = shadow->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 1);
  // The height comes from the grass, 0.01 above its -0.85, and the ball's own height of 2 has no
  // effect; only x and z follow the ball.
  EXPECT_FLOAT_EQ(p.y, -0.84f);
  EXPECT_FLOAT_EQ(p.z, 3);
  EXPECT_LT(Quat::Angle(shadow->transform()->rotation(), Quat::identity), 0.01f);
  // The test never assigns playGround: the shadow finds the grass object itself.
  EXPECT_EQ(shadow->playGround.get(), grass);
}

}  // namespace
