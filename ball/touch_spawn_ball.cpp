/*
 * Runs a countdown to one automatic ball and makes balls on request. Both ways go through
 * SpawnBall(), which stops the countdown, so an earlier request cancels the automatic ball.
 */
#include "ball/touch_spawn_ball.h"

#include "ball/ball_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"

void TouchSpawnBall::Start() { time = spawnTime; }

void TouchSpawnBall::Update() {
  if (!autoSpawn) return;
  time -= Time::deltaTime();
  if (time < 0) {
    SpawnBall();
    time = spawnTime;
  }
}

void TouchSpawnBall::SpawnBall() {
  autoSpawn = false;
  // The old balls are looked up before the new one exists, so the search cannot pick the new ball.
  for (BallManager* old : FindObjectsOfType<BallManager>()) Destroy(old->gameObject());
  GameObject* b = MakeBall();
  if (b) Destroy(b, timeToDestroy);
}

void TouchSpawnBall::SpawnTutorialBall() {
  GameObject* b = MakeBall();
  if (b)
    if (auto* body = b->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
}

GameObject* TouchSpawnBall::MakeBall() {
  // Null tells both callers to skip their own settings for the ball.
  if (!ballTemplate || !spawnBallPoint) return nullptr;
  GameObject* b = ballTemplate.Instantiate(spawnBallPoint->position(), Quat::identity);
  ball = b;
  if (BallManager* bm = b->GetComponent<BallManager>()) {
    bm->SetEnabled(true);
    bm->CenterOfGate = centerOfGate;
    bm->grass = grass;
    bm->player = player;
  }
  return b;
}
