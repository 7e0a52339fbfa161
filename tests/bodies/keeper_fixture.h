// Goalkeeper and wall figures on the real engine: Bullet physics, the animation system and the
// game's humanoid skeleton with a small ragdoll (hips, chest, head), an animator with a
// one-state controller, and two bone-carried models (the IK model and the animated one).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "bodies/humanoid_inv_kinematic.h"
#include "bodies/ragdoll_activator.h"
#include "flow/shitly_animation_script.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/ragdoll.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/texture2d.h"
#include "scenes/humanoid.h"
#include "tests/ball/ball_world.h"

class KeeperWorld : public BallWorld {
 protected:
  KeeperWorld() {
    engine.AddSystem(&animation);
    ShitlyAnimationScript::SAS = nullptr;
    SpawnButton::ButtonPushToKick.Clear();
    Box("Untagged", {0, -0.5f, 0}, {40, 1, 40}, false);  // the floor under the figures
  }
  ~KeeperWorld() override { engine.RemoveSystem(&animation); }

  static std::shared_ptr<const AnimatorController> Controller() {
    AnimatorController c("Stance");
    c.AddLayer("Base").AddState("Ready", nullptr);
    return AnimatorController::Build(std::move(c));
  }

  // A figure facing +z, under `parent` when given, whose object is at `at` and `pivot` above
  // its feet (a keeper slides its object towards the ball: its hips, with a pivot of 1).
  HumanoidInvKinematic* Figure(const std::string& name, const Vector3& at, bool wall,
                               Transform* parent = nullptr, const char* tag = "GoalKeeper",
                               float pivot = 0.f) {
    GameObject* root = GameObject::Create(name, parent);
    root->transform()->SetPosition(at);
    HumanoidBones bones = BuildHumanoidSkeleton(root->transform());
    Transform* waist = bones[HumanBone::Waist];
    waist->SetLocalPosition(waist->localPosition() - Vector3{0, pivot, 0});
    for (Transform* bone : bones.bone) bone->gameObject()->tag = tag;
    RagdollBone hips;
    hips.bone = bones[HumanBone::Waist];
    hips.shape = RagdollBone::Shape::Box;
    hips.size = {0.3f, 0.25f, 0.2f};
    hips.mass = 10;
    RagdollBone chest = hips;
    chest.bone = bones[HumanBone::Torso];
    chest.parent = 0;
    chest.center = {0, 0.15f, 0};
    chest.size = {0.35f, 0.35f, 0.2f};
    RagdollBone head;
    head.bone = bones[HumanBone::Head];
    head.parent = 1;
    head.radius = 0.1f;
    head.height = 0.25f;
    head.center = {0, 0.1f, 0};
    head.mass = 4;
    Ragdoll* ragdoll = Ragdoll::Build(*root, {hips, chest, head});
    auto* animator = root->AddComponent<Animator>();
    for (int i = 0; i < kHumanBoneCount; ++i)
      animator->SetBone(static_cast<HumanBone>(i), bones.bone[static_cast<size_t>(i)]);
    animator->SetController(Controller());
    auto* activator = root->AddComponent<RagdollActivator>();
    for (Rigidbody* rb : ragdoll->bodies()) activator->ragdoll.push_back(rb);
    auto* ikModel = root->AddComponent<SkinnedMeshRenderer>();
    ikModel->AddPart(bones[HumanBone::Torso], PrimitiveType::Box, Vec3::zero, Vector3{0.3f});
    ikModel->SetEnabled(false);
    auto* animModel = root->AddComponent<SkinnedMeshRenderer>();
    animModel->AddPart(bones[HumanBone::Torso], PrimitiveType::Box, Vec3::zero, Vector3{0.3f});
    auto* keeper = root->AddComponent<HumanoidInvKinematic>();
    keeper->IKMesh = ikModel;
    keeper->AnimationMesh = animModel;
    keeper->WallMod = wall;
    return keeper;
  }

  // A goal display counting `goals`, already found by the goal counter.
  void Goals(int goals) {
    GameObject* go = GameObject::Create("GoalDisplay");
    go->AddComponent<MeshRenderer>(PrimitiveType::Quad)->SetEnabled(false);
    auto* d = go->AddComponent<ShitlyAnimationScript>();
    d->images = {Texture2D::Create(2, 2)};
    d->goalAudio = go->AddComponent<AudioSource>();
    d->score = goals;
    ShitlyAnimationScript::Score();
  }

  static bool Simulated(const HumanoidInvKinematic* k) {
    for (const auto& rb : k->GetComponent<RagdollActivator>()->ragdoll)
      if (rb->isKinematic()) return false;
    return true;
  }

  Transform* Target(const Vector3& at) {
    Transform* t = GameObject::Create("Target")->transform();
    t->SetPosition(at);
    return t;
  }

  AnimationSystem animation;
};
