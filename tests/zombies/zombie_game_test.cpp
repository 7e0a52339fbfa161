// A zombie game: the spawner's waves and start signals, the score and the end of a game.
#include <vector>

#include "platform/render/text_mesh.h"
#include "tests/zombies/zombie_world.h"

namespace {

// Fixture that drives a game through its static events: a test raises a start signal, a goal or an
// attack, lets simulated time pass, then reads the spawn times, the score text, the stored score
// and the log. The base class empties the preferences first, so a stored score comes from the test
// itself.
class ZombieGame : public ZombieWorld {
 protected:
  // The spawner and score on one object, as the scene has them; zombies from the template
  // when `withZombies`, otherwise only the spawn event is raised.
  void Place(bool withZombies) {
    GameObject* calib = GameObject::Create("Calibration");
    calibration = calib->AddComponent<TPoseCalibration>();
    GameObject* mode = GameObject::Create("ZombieMode");
    spawner = mode->AddComponent<ZombieSpawner>();
    score = mode->AddComponent<ZombieModeScore>();
    score->ZS = spawner;
    score->text3DZombiePoints = GameObject::Create("Text")->AddComponent<TextMesh>("");
    if (withZombies) spawner->zombieTemplate = ZombieFigure::Template();
    spawner->SpawnStart = GameObject::Create("Start")->transform();
    spawner->SpawnStart->SetPosition({-3, 0, -5});
    spawner->SpawnFinish = GameObject::Create("Finish")->transform();
    spawner->SpawnFinish->SetPosition({3, 0, -5});
    spawner->sensRestart = GameObject::Create("SensRestart");
    spawner->nosensRestart = GameObject::Create("NoSensRestart");
    spawner->body = GameObject::Create("Body");
    spawner->noSensMovingVector = {0, 0, 1.5f};
    ZombieSpawner::zombieSpawn.Subscribe(this, [this] { spawns.push_back(engine.time().time); });
    // Taken before the first Step, so times measured from it include the frame in which the
    // spawner starts.
    start = engine.time().time;
  }
  std::string Shown() const { return score->text3DZombiePoints->text; }
  // -1 means nothing was stored, which keeps that apart from a stored score of 0.
  int Stored() const { return PlayerPrefs::GetInt("topZombieScore", -1); }

  TPoseCalibration* calibration = nullptr;
  ZombieSpawner* spawner = nullptr;
  ZombieModeScore* score = nullptr;
  std::vector<double> spawns;
  double start = 0;
};

TEST_F(ZombieGame, TheIntervalShrinksByTwoPercentFromNineSecondsToAbout3_93) {
  Place(false);
  Step();
  ButtonPusherControl::startGameEvent.Raise();
  const double started = engine.time().time;
  Seconds(300);
  // The loop below reads 47 spawns: 41 shrinking waits add up to about 253 s and five more of 3.93
  // s put the last at about 273 s, inside the 300 s played.
  ASSERT_GT(spawns.size(), 47u);
  EXPECT_NEAR(spawns[0] - started, 0.1, 0.015) << "the first zombie";
  double expected = 9;
  for (size_t i = 1; i < 47; ++i) {
    // Each of the five waits ends on a frame (0.01 s here).
    EXPECT_NEAR(spawns[i] - spawns[i - 1], expected, 0.06) << "interval " << i;
    // 40 reductions leave 4.01, still above 4, so one more gives 3.93 and the value stays there.
    if (expected > 4) expected *= 0.98;
  }
  EXPECT_NEAR(expected, 3.93, 0.005) << "after 41 reductions";
  EXPECT_NEAR(spawner->respawnCooldown, 3.93f, 0.005f);
}

TEST_F(ZombieGame, WithASensorTheGameWaitsForTheTPoseOrTheButtonAndIgnoresASecondStart) {
  const struct {
    const char* signal;
    // A start by the button spawns at 0.1 s and 9.1 s of its 12 s, one by calibration at the same
    // offsets in its 10 s; a third spawn would need another 8.82 s. With both signals, a second
    // wave would push the count above 2.
    size_t spawnsIn10s;
  } cases[] = {{"none", 0}, {"button", 2}, {"calibration", 2}, {"both", 2}};
  for (const auto& c : cases) {
    GameLog::Get().StartCapture();
    spawns.clear();
    Place(false);
    Step();
    EXPECT_FALSE(spawner->nosensRestart->activeSelf());
    std::string s = c.signal;
    if (s == "button" || s == "both") ButtonPusherControl::startGameEvent.Raise();
    Seconds(2);
    if (s == "calibration" || s == "both") calibration->onSuccess.Raise(Quat::identity);
    Seconds(10);
    EXPECT_EQ(spawns.size(), c.spawnsIn10s) << s;
    EXPECT_EQ(Logged("apocalipseStarted"), c.spawnsIn10s ? 1 : 0) << s;
    // Place builds a new spawner and calibration on each pass; the old ones must go or they could
    // answer the next case's signal too.
    for (GameObject* go : {spawner->gameObject(), calibration->gameObject()}) DestroyImmediate(go);
    ZombieSpawner::zombieSpawn.Clear();
  }
}

TEST_F(ZombieGame, WithoutASensorTheFirstZombieComesATenthOfASecondAfterTheStart) {
  // Set before the first Step, in which the spawner has to start by itself: this test raises no
  // start signal.
  GameModeParams::NoSensor = true;
  Place(true);
  Step();
  EXPECT_EQ(Logged("apocalipseStarted"), 1);
  EXPECT_FALSE(spawner->sensRestart->activeSelf());
  EXPECT_FALSE(spawner->nosensRestart->activeSelf()) << "hidden while a game runs";
  EXPECT_NEAR(spawner->body->transform()->position().z, 1.5f, 1e-4f);
  Seconds(0.2f);
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_NEAR(spawns[0] - start, 0.11, 0.015) << "0.1 s after the start in the first frame";
  std::vector<ZombieAnimatorControl*> zombies = FindObjectsOfType<ZombieAnimatorControl>();
  ASSERT_EQ(zombies.size(), 1u);
  Transform* t = zombies[0]->transform();
  // Both ends of the spawn line have z = -5 and their x runs from -3 to 3, so only x may vary.
  EXPECT_NEAR(t->position().z, -5.f, 1e-3f);
  EXPECT_LE(std::abs(t->position().x), 3.f);
  EXPECT_GE(t->localScale().x, 0.92f);
  EXPECT_LE(t->localScale().x, 1.25f);
}

TEST_F(ZombieGame, TheEndKillsTheStandingZombiesBeforeStoringTheScore) {
  Place(true);
  Step();
  ButtonPusherControl::startGameEvent.Raise();
  Seconds(0.5f);
  // These two join the zombie spawned at 0.1 s, which makes three.
  ZombieFigure::Template().Instantiate({1, 0, -4}, Quat::identity);
  ZombieFigure::Template().Instantiate({-1, 0, -4}, Quat::identity);
  Step();
  BallManager::GoalEvent.Raise();
  EXPECT_EQ(Shown(), "30");
  EXPECT_FALSE(spawner->sensRestart->activeSelf());
  // The three kills add 3 * 10 to the goal's 30; a score stored before them would be 30.
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(Stored(), 60) << "the goal and the three zombies still standing";
  EXPECT_EQ(Shown(), "60");
  EXPECT_EQ(Logged("endApocal"), 1);
  EXPECT_TRUE(spawner->sensRestart->activeSelf()) << "the restart prompt";
  // The next spawn was due 9 s after the first, so 12 s is long enough to expose a wave still
  // running.
  Seconds(12);
  EXPECT_EQ(spawns.size(), 1u) << "the wave has stopped";
  BallManager::GoalEvent.Raise();
  EXPECT_EQ(Shown(), "90") << "a goal between games still counts";
}

TEST_F(ZombieGame, HitPointsAreNotRestoredSoTheSecondGameEndsAtItsFirstAttack) {
  Place(false);
  score->playersHitPoints = 3;
  Step();
  ButtonPusherControl::startGameEvent.Raise();
  Seconds(1);
  ZombieAnimatorControl::zombieAttack.Raise();
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(Logged("endApocal"), 0);
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(Logged("endApocal"), 1);
  Seconds(3);
  // Gives the new game a score to clear; neither game has a goal or kill of its own, so 0 would
  // otherwise show anyway.
  BallManager::GoalEvent.Raise();
  calibration->onSuccess.Raise(Quat::identity);  // a new game, from the T-pose this time
  EXPECT_EQ(Shown(), "0");
  const size_t before = spawns.size();
  Seconds(9.5f);
  ASSERT_EQ(spawns.size(), before + 2) << "again from 9 s";
  // A cooldown carried over after one reduction would give 8.82 s, which the tolerance rules out.
  EXPECT_NEAR(spawns[before + 1] - spawns[before], 9.0, 0.06);
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(Logged("endApocal"), 2);
  EXPECT_EQ(Stored(), 0);
}

}  // namespace
