/*
 * Turns a start signal into a running wave of zombies and returns to listening when the game ends.
 * Starting drops both subscriptions, resets the clock and launches one coroutine; ending
 * subscribes again and clears `gameRun`, which the coroutine polls between waits. Interval,
 * walking speed and hit points all derive from the seconds since `startedAt`, so that is set
 * before the coroutine launches.
 */
#include "zombies/zombie_spawner.h"

#include <algorithm>
#include <cmath>

#include "calibration/t_pose_calibration.h"
#include "flow/button_pusher_control.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "sensorlink/game_mode_params.h"
#include "zombies/zombie_animator_control.h"
#include "zombies/zombie_mode_score.h"

namespace {
using StartSignal = void (ZombieSpawner::*)();
using CalibrationSignal = void (ZombieSpawner::*)(Quaternion);
// The declared pointer type picks the overload of StartApocalypse. Subscribing and unsubscribing
// share these constants, so both name the same method.
constexpr StartSignal kStart = &ZombieSpawner::StartApocalypse;
constexpr CalibrationSignal kCalibrated = &ZombieSpawner::StartApocalypse;

constexpr float kMinScale = 0.92f, kMaxScale = 1.25f;
constexpr float kFixedWaits = 3.5f;  // the three 1 s waits and the 0.5 s one
}  // namespace

void ZombieSpawner::Start() {
  calibration = FindObjectOfType<TPoseCalibration>();
  respawnCooldown = respawnCooldownMax;
  if (GameModeParams::NoSensor) {
    if (body) body->transform()->SetPosition(body->transform()->position() + noSensMovingVector);
    if (sensRestart) sensRestart->SetActive(false);
  } else if (nosensRestart) {
    nosensRestart->SetActive(false);
  }
  ListenForStart();
  // Has to follow ListenForStart, because starting unsubscribes; the other way round, the signals
  // would stay live during the game.
  if (GameModeParams::NoSensor) StartApocalypse();
}

void ZombieSpawner::OnDestroy() { IgnoreStart(); }

void ZombieSpawner::ListenForStart() {
  if (calibration) calibration->onSuccess.Subscribe(this, kCalibrated);
  ButtonPusherControl::startGameEvent.Subscribe(this, kStart);
}

void ZombieSpawner::IgnoreStart() {
  if (calibration) calibration->onSuccess.Unsubscribe(this, kCalibrated);
  ButtonPusherControl::startGameEvent.Unsubscribe(this, kStart);
}

GameObject* ZombieSpawner::CurrentRestart() const {
  return (GameModeParams::NoSensor ? nosensRestart : sensRestart).get();
}

void ZombieSpawner::StartApocalypse(Quaternion) { StartApocalypse(); }

void ZombieSpawner::StartApocalypse() {
  IgnoreStart();
  if (GameObject* prompt = CurrentRestart()) prompt->SetActive(false);
  gameRun = true;
  startedAt = Time::time();
  respawnCooldown = respawnCooldownMax;
  Debug::Log("apocalipseStarted");
  // A wave left over from the last game (still in one of its waits) must not spawn for this
  // one: one wave at a time.
  StopCoroutine(lastcor);
  if (ZombieModeScore* score = GetComponent<ZombieModeScore>()) score->GameStart();
  lastcor = StartCoroutine(apocal());
}

// Leaves the coroutine to end itself: it sees the cleared flag after its current wait.
void ZombieSpawner::EndApocalypse() {
  ListenForStart();
  gameRun = false;
  respawnCooldown = respawnCooldownMax;
  Debug::Log("endApocal");
  if (GameObject* prompt = CurrentRestart()) prompt->SetActive(true);
}

Routine ZombieSpawner::apocal() {
  co_await WaitForSeconds(0.1f);
  for (;;) {
    if (!gameRun) {
      gameRun = true;
      co_return;
    }
    SpawnZombie();
    const float ramp = RampSeconds(PlaySeconds());
    // With the default settings, 195 s of play gives a ramp of 150 s, one half time, so 9 s
    // becomes 4.5 s; at 345 s the formula gives 2.25 s and the minimum of 3.5 s holds.
    respawnCooldown =
        std::max(respawnCooldownMin, respawnCooldownMax * std::exp2(-ramp / cooldownHalfTime));
    // The interval is waited in pieces so that `gameRun` is checked between them. The last piece
    // is the remainder, 5.5 s of a 9 s interval, and is skipped at 3.5 s or less.
    for (float wait : {1.f, 1.f, 1.f, 0.5f, respawnCooldown - kFixedWaits}) {
      if (!gameRun) co_return;
      if (wait > 0.f) co_await WaitForSeconds(wait);
    }
  }
}

void ZombieSpawner::SpawnZombie() {
  // Raised even when the missing template or end points below prevent a spawn.
  zombieSpawn.Raise();
  if (!zombieTemplate || !SpawnStart || !SpawnFinish) return;
  float r = Random::value();
  Vector3 at = Vec3::Lerp(SpawnStart->position(), SpawnFinish->position(), r);
  GameObject* zombie = zombieTemplate.Instantiate(at, Quat::identity);
  zombie->transform()->SetLocalScale(Vector3{Random::Range(kMinScale, kMaxScale)});
  Ramp(*zombie, PlaySeconds());
}

float ZombieSpawner::PlaySeconds() const { return static_cast<float>(Time::time() - startedAt); }

float ZombieSpawner::RampSeconds(float t) const { return std::max(0.f, t - rampAfter); }

void ZombieSpawner::Ramp(GameObject& zombie, float t) const {
  auto* control = zombie.GetComponent<ZombieAnimatorControl>();
  if (!control) return;
  // Scales the new clone's own speed, so factors don't compound from zombie to zombie. By default
  // the factor is 2 at 225 s and reaches its cap of 3 at 405 s.
  control->moveSpeed *= std::min(maxSpeedFactor, 1.f + speedGrowth * RampSeconds(t));
  if (t >= toughAfter) control->HitPoints = toughHitPoints;
}
