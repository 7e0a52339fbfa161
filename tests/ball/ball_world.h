// A real Bullet world at the play step (0.01 s) with helpers to place balls, walls, triggers and
// feet. One physics step per Step().
#pragma once

#include <gtest/gtest.h>

#include "ball/ball_drop_script.h"
#include "ball/ball_manager.h"
#include "ball/new_ball_kick_control.h"
#include "ball/spawn_button.h"
#include "bodies/foot_script.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "sensorlink/game_mode_params.h"

class BallWorld : public testing::Test {
 protected:
  static constexpr float kStep = 0.01f;
  static constexpr float kMass = 0.43f;
  static constexpr float kRadius = 0.11f;

  BallWorld() {
    engine.time().fixedDeltaTime = kStep;
    engine.AddSystem(&world);
    Random::InitState(7);
    GameModeParams::NoSensor = false;
    GameModeParams::arcadeMode = false;
    BallManager::GoalEvent.Clear();
    BallManager::OnBallDestroy.Clear();
    NewBallKickControl::ResetClassState();
    GameLog::Get().SetMuted(true);
    GameLog::Get().StartCapture();
    goal = GameObject::Create("CenterOfGate")->transform();
    goal->SetPosition({0, 1, -11});
    player = GameObject::Create("PlayerSpot")->transform();
    player->SetPosition({0, 0, 0});
    grass = GameObject::Create("Grass")->transform();
    grass->SetPosition({0, 0, 0});
  }
  ~BallWorld() override {
    GameLog::Get().StopCapture();
    GameModeParams::NoSensor = false;
    GameModeParams::arcadeMode = false;
    engine.RemoveSystem(&world);
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(kStep);
  }
  void Seconds(float s) { Step(static_cast<int>(s / kStep + 0.5f)); }

  // A ball at `p` without gravity unless asked for; started (one frame run).
  BallManager* MakeBall(const Vector3& p, bool gravity = false) {
    GameObject* go = GameObject::Create("Ball");
    go->tag = "Ball";
    go->transform()->SetPosition(p);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(kMass);
    rb->SetUseGravity(gravity);
    go->AddComponent<SphereCollider>()->SetRadius(kRadius);
    auto* bm = go->AddComponent<BallManager>();
    bm->SpeedMult = 1000;
    bm->ReviveTime = 3;
    bm->backPower = 0.5f;
    bm->CenterOfGate = goal;
    bm->player = player;
    bm->grass = grass;
    return bm;
  }

  GameObject* Box(const char* tag, const Vector3& centre, const Vector3& size, bool trigger) {
    GameObject* go = GameObject::Create(std::string(tag) + "Box");
    go->tag = tag;
    go->transform()->SetPosition(centre);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
  }

  // A foot object (trigger sphere with a kinematic body) whose movement vector is `move`; it
  // waits at `at` until moved into the ball with Touch().
  FootScript* MakeFoot(const char* tag, const Vector3& move, const Vector3& at = {5, 5, 5}) {
    GameObject* go = GameObject::Create(std::string(tag) + "Object");
    go->tag = tag;
    go->transform()->SetPosition(at);
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* s = go->AddComponent<SphereCollider>();
    s->SetRadius(0.05f);
    s->SetIsTrigger(true);
    auto* foot = go->AddComponent<FootScript>();
    foot->instantVelocityVector = move;
    return foot;
  }
  // Moves `o` onto the ball and runs the step that reports the contact.
  void Touch(GameObject* o, BallManager* ball) {
    o->transform()->SetPosition(ball->transform()->position());
    Step();
  }
  void Away(GameObject* o) {
    o->transform()->SetPosition({5, 5, 5});
    Step();
  }

  static Vector3 Velocity(BallManager* b) { return b->rb->velocity(); }
  int Logged(const std::string& text, bool prefix = false) const {
    return GameLog::Get().CountCaptured(text, prefix);
  }

  Engine engine;
  PhysicsWorld world;
  Transform* goal = nullptr;
  Transform* player = nullptr;
  Transform* grass = nullptr;
};
