// A zombie game: the spawner's waves and start signals, the score and the end of a game.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/text_mesh.h"
#include "tests/zombies/zombie_world.h"

namespace {

// Plays whole games without a player: Place wires calibration, spawner and score by hand, and the
// tests raise the start, goal and attack events themselves. Spawn times are collected in `spawns`,
// while results are read from the score's texts, the captured log and the stored preferences.
// Whatever a game should find at its start, such as the sensor setting, the stored best or the
// end's texts, is set before the first Step, and start signals are raised only after it. The
// events are static and outlive the objects of a round, so a test that places twice must clean up
// in between.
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
    // The score gets its spawner by hand here, as nothing in this setup links the two.
    score->ZS = spawner;
    score->text3DZombiePoints = GameObject::Create("Text")->AddComponent<TextMesh>("");
    if (withZombies) spawner->zombieTemplate = ZombieFigure::Template();
    spawner->SpawnStart = GameObject::Create("Start")->transform();
    // Both ends lie at z = -5, so zombies differ only in x, from -3 to 3.
    spawner->SpawnStart->SetPosition({-3, 0, -5});
    spawner->SpawnFinish = GameObject::Create("Finish")->transform();
    spawner->SpawnFinish->SetPosition({3, 0, -5});
    spawner->sensRestart = GameObject::Create("SensRestart");
    spawner->nosensRestart = GameObject::Create("NoSensRestart");
    spawner->body = GameObject::Create("Body");
    spawner->noSensMovingVector = {0, 0, 1.5f};
    // Raised with or without a template, so waves can be timed without building zombies.
    ZombieSpawner::zombieSpawn.Subscribe(this, [this] { spawns.push_back(engine.time().time); });
    start = engine.time().time;
  }
  std::string Shown() const { return score->text3DZombiePoints->text; }
  // The -1 tells a score never stored from a stored 0.
  int Stored() const { return PlayerPrefs::GetInt("topZombieScore", -1); }

  TPoseCalibration* calibration = nullptr;
  ZombieSpawner* spawner = nullptr;
  ZombieModeScore* score = nullptr;
  std::vector<double> spawns;
  double start = 0;
};

TEST_F(ZombieGame, TheGameRampsIntervalsHalvingZombiesFasterAndTwoHitsLater) {
  Place(true);
  Step();
  ButtonPusherControl::startGameEvent.Raise();
  const double started = engine.time().time;
  std::vector<float> speeds;
  std::vector<int> hitPoints;
  size_t seen = 0;
  // 400 s of game in steps of 0.01 s, long enough for the interval to reach its floor.
  for (int i = 0; i < 400 * 100; ++i) {
    Step();
    if (spawns.size() == seen) continue;
    seen = spawns.size();
    // The new zombie (each is removed once seen): its walk and hit points, as the ramp set
    // them.
    std::vector<ZombieAnimatorControl*> zombies = FindObjectsOfType<ZombieAnimatorControl>();
    ASSERT_EQ(zombies.size(), 1u);
    speeds.push_back(zombies[0]->moveSpeed);
    hitPoints.push_back(zombies[0]->HitPoints);
    // Keeps the count at one for the next spawn, and leaves no zombie to walk up and end the game.
    DestroyImmediate(zombies[0]->gameObject());
  }
  ASSERT_GT(spawns.size(), 60u);
  EXPECT_NEAR(spawns[0] - started, 0.1, 0.015) << "the first zombie";
  for (size_t i = 1; i < spawns.size(); ++i) {
    // 45 s as the game starts, then the ramp.
    const double ramp = std::max(0.0, spawns[i - 1] - started - 45);
    // The interval halves every 150 s: 9 s at first, 4.5 s at 195 s of play, and the floor of 3.5
    // s from about 249 s. It is worked out from the previous spawn, when the wait began.
    const double expected = std::max(3.5, 9 * std::exp2(-ramp / 150));
    // Each of the five waits ends on a frame (0.01 s here).
    EXPECT_NEAR(spawns[i] - spawns[i - 1], expected, 0.06) << "interval " << i;
    const double played = spawns[i] - started;
    // Relative to the first zombie: twice as fast at 225 s, and 2.97 times at 400 s, just under
    // the cap of 3.
    EXPECT_NEAR(speeds[i] / speeds[0], std::min(3.0, 1 + std::max(0.0, played - 45) / 180), 0.01)
        << "zombie " << i;
    // A hit takes 100, so from 145 s on a zombie needs two.
    EXPECT_EQ(hitPoints[i], played >= 145 ? 200 : 100) << "zombie " << i;
  }
  EXPECT_NEAR(speeds[0], 0.003f, 1e-5f) << "the template's walk at the start";
  EXPECT_NEAR(spawner->respawnCooldown, 3.5f, 1e-4f) << "the floor, from about 4 min on";
}

TEST_F(ZombieGame, WithASensorTheGameWaitsForTheTPoseOrTheButtonAndIgnoresASecondStart) {
  const struct {
    const char* signal;
    size_t spawnsIn10s;
  } cases[] = {{"none", 0}, {"button", 2}, {"calibration", 2}, {"both", 2}};
  for (const auto& c : cases) {
    // A fresh capture for each case, as the start line is counted per case below.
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
    // Spawns come 0.1 s and 9.1 s after the start and the next only at 18.1 s, so both the 12 s
    // after the button and the 10 s after the calibration hold two. Were the second signal in
    // "both" to restart the wave, there would be three.
    EXPECT_EQ(spawns.size(), c.spawnsIn10s) << s;
    EXPECT_EQ(Logged("apocalipseStarted"), c.spawnsIn10s ? 1 : 0) << s;
    // Otherwise the old spawner would still be there to answer the next case's start signal.
    for (GameObject* go : {spawner->gameObject(), calibration->gameObject()}) DestroyImmediate(go);
    // Place subscribes anew in each round; dropping the old subscription keeps it at one entry per
    // spawn.
    ZombieSpawner::zombieSpawn.Clear();
  }
}

TEST_F(ZombieGame, WithoutASensorTheFirstZombieComesATenthOfASecondAfterTheStart) {
  // Must be set before the first Step, because without a sensor that step itself starts the game.
  GameModeParams::NoSensor = true;
  Place(true);
  Step();
  EXPECT_EQ(Logged("apocalipseStarted"), 1);
  EXPECT_FALSE(spawner->sensRestart->activeSelf());
  EXPECT_FALSE(spawner->nosensRestart->activeSelf()) << "hidden while a game runs";
  // The body has been moved by noSensMovingVector, 1.5 along z.
  EXPECT_NEAR(spawner->body->transform()->position().z, 1.5f, 1e-4f);
  Seconds(0.2f);
  ASSERT_EQ(spawns.size(), 1u);
  // `start` is taken before the first step, so its 0.01 s comes on top of the 0.1 s.
  EXPECT_NEAR(spawns[0] - start, 0.11, 0.015) << "0.1 s after the start in the first frame";
  std::vector<ZombieAnimatorControl*> zombies = FindObjectsOfType<ZombieAnimatorControl>();
  ASSERT_EQ(zombies.size(), 1u);
  Transform* t = zombies[0]->transform();
  EXPECT_NEAR(t->position().z, -5.f, 1e-3f);
  EXPECT_LE(std::abs(t->position().x), 3.f);
  EXPECT_GE(t->localScale().x, 0.92f);
  EXPECT_LE(t->localScale().x, 1.25f);
}

TEST_F(ZombieGame, TheEndFreezesTheScoreTheStandingZombiesFallForNothing) {
  Place(true);
  // Place leaves the end's board and texts unset; this test needs them to read what the end shows.
  score->endBoard = GameObject::Create("End");
  score->endScoreText = GameObject::Create("EndScore")->AddComponent<TextMesh>("");
  score->endBestText = GameObject::Create("EndBest")->AddComponent<TextMesh>("");
  PlayerPrefs::SetInt("bestZombieScore", 50);
  Step();
  EXPECT_FALSE(score->counting()) << "before the first game";
  BallManager::GoalEvent.Raise();
  EXPECT_EQ(score->points, 0) << "a goal before the game";
  ButtonPusherControl::startGameEvent.Raise();
  EXPECT_FALSE(score->endBoard->activeSelf());
  // Time for the wave's first zombie, due at 0.1 s; with the two placed next, three are standing
  // at the end.
  Seconds(0.5f);
  ZombieFigure::Template().Instantiate({1, 0, -4}, Quat::identity);
  ZombieAnimatorControl* tough = ZombieFigure::Template()
                                     .Instantiate({-1, 0, -4}, Quat::identity)
                                     ->GetComponent<ZombieAnimatorControl>();
  // Survives the 100 it takes below, so the score must not change for it.
  tough->HitPoints = 200;
  Step();
  BallManager::GoalEvent.Raise();
  tough->TakeDamage(100);  // staggers: no kill, and invulnerable for 0.3 s
  EXPECT_EQ(Shown(), "30");
  EXPECT_FALSE(spawner->sensRestart->activeSelf());
  ZombieAnimatorControl::zombieAttack.Raise();
  // The tough one is still within its 0.3 s of invulnerability, which the end's fall does not
  // respect.
  EXPECT_EQ(deaths, 3) << "every zombie falls at the end, the staggering one too";
  EXPECT_EQ(Stored(), 30) << "the goal only: the end's fall is no kill";
  EXPECT_EQ(Shown(), "30");
  EXPECT_EQ(PlayerPrefs::GetInt("bestZombieScore"), 50) << "not beaten";
  EXPECT_TRUE(score->endBoard->activeSelf());
  EXPECT_EQ(score->endScoreText->text, "Score: 30");
  EXPECT_EQ(score->endBestText->text, "Best: 50");
  EXPECT_EQ(Logged("endApocal"), 1);
  EXPECT_TRUE(spawner->sensRestart->activeSelf()) << "the restart prompt";
  // Longer than the 9 s interval, so a wave still running would have shown itself.
  Seconds(12);
  EXPECT_EQ(spawns.size(), 1u) << "the wave has stopped";
  BallManager::GoalEvent.Raise();
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(Shown(), "30") << "frozen: a goal between games counts nothing";
  EXPECT_EQ(Logged("endApocal"), 1) << "an attack between games ends nothing";
  // A second game that beats the best.
  ButtonPusherControl::startGameEvent.Raise();
  EXPECT_EQ(Shown(), "0");
  // Three goals at 30 make 90, above the stored 50.
  for (int i = 0; i < 3; ++i) BallManager::GoalEvent.Raise();
  // A new game does not refill the hit points, so they are set here for one attack to end it.
  score->playersHitPoints = 1;
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(Stored(), 90);
  EXPECT_EQ(PlayerPrefs::GetInt("bestZombieScore"), 90);
  EXPECT_EQ(score->endBestText->text, "NEW BEST!");
}

TEST_F(ZombieGame, ANegativeStoredBestCountsAsNone) {
  PlayerPrefs::SetInt("bestZombieScore", -40);
  // Best() reads the -40 as 0, and the game ended below without a point leaves 0 in the
  // preferences in its place.
  EXPECT_EQ(ZombieModeScore::Best(), 0);
  Place(false);
  Step();
  ButtonPusherControl::startGameEvent.Raise();
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("bestZombieScore"), 0);
}

TEST_F(ZombieGame, HitPointsAreNotRestoredSoTheSecondGameEndsAtItsFirstAttack) {
  Place(false);
  score->playersHitPoints = 3;
  Step();
  ButtonPusherControl::startGameEvent.Raise();
  Seconds(1);
  ZombieAnimatorControl::zombieAttack.Raise();
  // Two of the three hit points are gone and the game still runs; the third attack ends it.
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(Logged("endApocal"), 0);
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(Logged("endApocal"), 1);
  Seconds(3);
  // Between games, so this goal must not turn up in the next score.
  BallManager::GoalEvent.Raise();
  calibration->onSuccess.Raise(Quat::identity);  // a new game, from the T-pose this time
  EXPECT_EQ(Shown(), "0");
  const size_t before = spawns.size();
  // Covers the spawns at 0.1 s and 9.1 s of the new game.
  Seconds(9.5f);
  ASSERT_EQ(spawns.size(), before + 2) << "again from 9 s";
  EXPECT_NEAR(spawns[before + 1] - spawns[before], 9.0, 0.06);
  // The first game used up all three hit points and the new start gave none back, so one attack is
  // enough.
  ZombieAnimatorControl::zombieAttack.Raise();
  EXPECT_EQ(Logged("endApocal"), 2);
  EXPECT_EQ(Stored(), 0);
}

}  // namespace
