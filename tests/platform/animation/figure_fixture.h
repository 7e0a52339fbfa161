// A bare humanoid skeleton (no model) on a real engine with the animation system, stepped
// through Engine::Frame: the root faces +z, arms straight out along x, legs straight down.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

class FigureTest : public ::testing::Test {
 protected:
  FigureTest() { engine.AddSystem(&animation); }
  ~FigureTest() override { engine.RemoveSystem(&animation); }

  // Bones at their joints (figure space, metres); the root stands on the floor at `at`.
  GameObject* Figure(const Vector3& at = Vec3::zero) {
    GameObject* root = GameObject::Create("Figure");
    root->transform()->SetPosition(at);
    using B = HumanBone;
    const std::array<Vector3, kHumanBoneCount> joints = {
        Vector3{0, 1.0f, 0},      Vector3{0, 1.15f, 0},      Vector3{0, 1.5f, 0},
        Vector3{0, 1.62f, 0},     Vector3{-0.05f, 1.45f, 0}, Vector3{-0.2f, 1.45f, 0},
        Vector3{-0.5f, 1.45f, 0}, Vector3{-0.75f, 1.45f, 0}, Vector3{0.05f, 1.45f, 0},
        Vector3{0.2f, 1.45f, 0},  Vector3{0.5f, 1.45f, 0},   Vector3{0.75f, 1.45f, 0},
        Vector3{-0.1f, 0.95f, 0}, Vector3{-0.1f, 0.5f, 0},   Vector3{-0.1f, 0.08f, 0},
        Vector3{0.1f, 0.95f, 0},  Vector3{0.1f, 0.5f, 0},    Vector3{0.1f, 0.08f, 0}};
    for (int i = 0; i < kHumanBoneCount; ++i) {
      const auto bone = static_cast<B>(i);
      Transform* parent =
          bone == B::Waist ? root->transform() : bones[Index(HumanBoneParent(bone))];
      GameObject* go = GameObject::Create(std::string(HumanBoneName(bone)), parent);
      go->transform()->SetPosition(at + joints[static_cast<size_t>(i)]);
      bones[static_cast<size_t>(i)] = go->transform();
    }
    return root;
  }

  Transform* Bone(HumanBone b) const { return bones[Index(b)]; }

  // Runs n frames of dt seconds.
  void Run(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }

  Engine engine;
  AnimationSystem animation;
  std::array<Transform*, kHumanBoneCount> bones{};
};
