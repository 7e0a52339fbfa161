// The animation controller of a humanoid figure: plays an AnimatorController's state machine on
// the figure's bones, then runs the IK pass (OnAnimatorIK to the figure's behaviours, then the
// hand and foot goals and the look-at).
//
// Ownership: the Animator belongs to the figure's root object. It shares the controller
// (read-only) and borrows the bone transforms, which must lie under its object; the bones are
// found by name (HumanBoneName) when the animator awakes, or set with SetBone. Their local pose
// at that moment is the rest pose that clips are offsets from: call Rebind after moving bones
// of a model still being built.
//
// The AnimationSystem (animation_system.h) runs every enabled Animator once per frame at the
// animation step of Engine::Frame. A disabled animator leaves the pose where it is; enabled
// again it starts its layers' default states (parameters keep their values). Root motion is
// off: the hips' keys move the Waist bone, never the figure's object.
//
// Parameters are set and read by name; an unknown name, a parameter of another kind, or a call
// without a controller throws std::invalid_argument. A trigger stays set until a transition
// uses it (or ResetTrigger).
//
// IK goals and the look-at keep their values until changed; a weight of 0 switches a goal off.
// Positions are world positions; a goal rotation R gives the end bone R times its rest rotation
// relative to the figure (the identity: the rest orientation of a figure turned by R).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/human_bone.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class AnimatorStateInfo {
 public:
  bool IsName(std::string_view stateName) const { return name_ && *name_ == stateName; }
  const std::string& name() const;
  float normalizedTime = 0.f;  // loops done plus the fraction of the clip
  float length = 0.f;          // seconds of the state's clip
  friend class Animator;

 private:
  const std::string* name_ = nullptr;
};

class Animator final : public Component {
 public:
  std::string ClassName() const override { return "Animator"; }

  // --- set-up -------------------------------------------------------------------------------
  // Starts every layer in its default state with the parameters at their defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  void SetBone(HumanBone bone, Transform* t);
  Transform* GetBoneTransform(HumanBone bone) const { return bones_[Index(bone)].get(); }
  // Finds the bones by name under this object and takes their local poses as the rest pose.
  void Rebind();
  bool keepAnimatorStateOnDisable = false;
  float speed = 1.f;
  // Largest bend of elbows and knees in the IK, and the look-at cone about the chest's forward.
  float maxElbowBend = 150.f;
  float maxKneeBend = 150.f;
  float lookAtCone = 70.f;

  // --- parameters ---------------------------------------------------------------------------
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // --- states -------------------------------------------------------------------------------
  int layerCount() const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;  // the source of a fade
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;     // nameless when not fading
  bool IsInTransition(int layer) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  // Jumps to a state at once (no fade). An unknown state throws std::invalid_argument.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.f);

  // --- IK -----------------------------------------------------------------------------------
  void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);  // clamped to [0, 1]
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].position; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].posWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].rotWeight; }
  void SetLookAtPosition(const Vector3& position) { lookAt_ = position; }
  void SetLookAtWeight(float weight);
  float lookAtWeight() const { return lookAtWeight_; }

  // --- the frame (the AnimationSystem calls it; tests may) -------------------------------------
  // Advances the state machine by dt seconds, raises the clips' events, writes the pose, then
  // runs the IK pass.
  void Evaluate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Value {
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    int state = -1;
    float time = 0.f;  // normalised
  };
  struct LayerRun {
    Playing current, next;  // next.state >= 0 while fading
    float fade = 0.f, fadeDuration = 0.f;
    float weight = 1.f;
  };
  struct Goal {
    Vector3 position{0.f};
    Quaternion rotation{1, 0, 0, 0};
    float posWeight = 0.f, rotWeight = 0.f;
  };
  static size_t GoalIndex(AvatarIKGoal g) { return static_cast<size_t>(g); }

  int Param(std::string_view name, AnimatorControllerParameterType type) const;
  const AnimatorControllerLayer& LayerOf(int layer) const;
  void ResetStates();
  void Advance(int layerIndex, float dt);
  void Step(const AnimatorState& state, Playing& p, float dt);
  bool Holds(const AnimatorStateTransition& t, const Playing& from, float before,
             bool looping) const;
  void Take(LayerRun& run, const AnimatorStateTransition& t);
  void RaiseEvents(const AnimationClip& clip, float from, float to);
  void Raise(const AnimationEvent& e);
  void SamplePose();
  void WritePose();
  void RunIKPass();
  void SolveGoals();
  Vector3 FigureDirection(const Vector3& local) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  std::vector<LayerRun> layers_;
  std::array<Ref<Transform>, kHumanBoneCount> bones_;
  std::array<Quaternion, kHumanBoneCount> restRotation_;
  std::array<Vector3, kHumanBoneCount> restPosition_;
  std::array<Quaternion, kHumanBoneCount> restInFigure_;  // rest rotation relative to the root
  Vector3 faceAxis_{0, 0, 1};                             // the head's forward in its own space
  HumanPose pose_, scratch_, layerPose_;
  std::array<Goal, kIKGoalCount> goals_;
  Vector3 lookAt_{0.f};
  float lookAtWeight_ = 0.f;
  bool bound_ = false;
  bool everEnabled_ = false;
};
