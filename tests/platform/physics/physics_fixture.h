// A real engine with a real Bullet world, stepped through Engine::Frame one physics step per
// frame, and helpers to build bodies and record contact calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

// Writes every contact call as "<own object> <Call> <other object>" into a shared log.
class ContactRecorder : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  std::vector<Collision> enters;
  std::function<void(Collider*)> onTriggerEnter;  // runs after the entry is written
  void OnTriggerEnter(Collider* o) override {
    Write("TriggerEnter", o->gameObject()->name);
    if (!onTriggerEnter) return;
    auto hook = onTriggerEnter;  // the hook may destroy this behaviour
    hook(o);
  }
  void OnTriggerStay(Collider* o) override { Write("TriggerStay", o->gameObject()->name); }
  void OnTriggerExit(Collider* o) override { Write("TriggerExit", o->gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override {
    enters.push_back(c);
    Write("CollisionEnter", c.collider->gameObject()->name);
  }
  void OnCollisionStay(const Collision& c) override {
    Write("CollisionStay", c.collider->gameObject()->name);
  }
  void OnCollisionExit(const Collision& c) override {
    Write("CollisionExit", c.collider->gameObject()->name);
  }

 private:
  void Write(const char* call, const std::string& other) {
    if (log) log->push_back(gameObject()->name + " " + call + " " + other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    engine.time().fixedDeltaTime = step;
    engine.AddSystem(&world);
  }
  ~PhysicsTest() override { engine.RemoveSystem(&world); }

  // Runs n frames of exactly one physics step each.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(step);
  }

  GameObject* Ball(const std::string& name, const Vector3& pos, float radius = 0.5f,
                   float mass = 1.f) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    go->AddComponent<Rigidbody>()->SetMass(mass);
    return go;
  }

  GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size,
                  bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
  }

  GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }

  ContactRecorder* Record(GameObject* go) {
    auto* r = go->AddComponent<ContactRecorder>();
    r->log = &log;
    return r;
  }

  // Entries of the log that begin with `who`.
  std::vector<std::string> LogOf(const std::string& who) const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind(who + " ", 0) == 0) out.push_back(l);
    return out;
  }

  float step = 0.01f;
  Engine engine;
  PhysicsWorld world;
  std::vector<std::string> log;
};
