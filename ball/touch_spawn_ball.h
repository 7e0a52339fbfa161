// Makes free-play balls at a spawn point: one by itself `spawnTime` seconds after start
// (unless a button came first), and one on every SpawnBall() call, each replacing the balls
// in the scene and living `timeToDestroy` seconds.
#pragma once

#include "calibration/ball_spawner.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/prefab.h"

class TouchSpawnBall : public Behaviour, public BallSpawner {
 public:
  Prefab ballTemplate;            // scene
  Ref<Transform> spawnBallPoint;  // scene
  float timeToDestroy = 15.f;
  bool autoSpawn = true;
  Ref<Transform> centerOfGate, grass, player;  // scene; handed to each new ball
  Ref<GameObject> ball;                        // the last ball made
  float spawnTime = 4.f;
  float time = 0.f;

  void Start() override;
  void Update() override;

  // Ends automatic spawning, destroys every ball and makes a new one at the spawn point.
  void SpawnBall() override;
  // A kinematic ball at the spawn point; other balls stay and its life is not limited.
  void SpawnTutorialBall();

 private:
  GameObject* MakeBall();
};
