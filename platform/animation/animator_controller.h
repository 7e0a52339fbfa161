// The state machine an Animator runs: parameters, layers of named states that play clips, and
// transitions between them on conditions over the parameters.
//
// Built in code, once, then frozen by Build(): Build checks every name (a transition to an
// unknown state, a condition on an unknown parameter or of the wrong kind, a layer without
// states throws std::invalid_argument) and returns the shared, read-only controller that
// animators play. Nothing may be added after Build.
//
// Transitions of a state are tried in the order they were added, after the layer's any-state
// transitions; the first whose conditions all hold (and whose exit time has come) is taken. A
// trigger is consumed by the transition that used it. A transition cross-fades over
// `duration` seconds; during a fade the layer does not start another transition. An any-state
// transition never leads to the state that is already playing.
//
// The Add* calls return references that stay valid while the controller is built (layers and
// states never move); a transition's reference is meant for chaining at once.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

enum class AnimatorConditionMode {
  If,        // bool or trigger set
  IfNot,     // bool clear
  Greater,   // float or int above the threshold
  Less,      // float or int below it
  Equals,    // int equal to it
  NotEqual,  // int not equal to it
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.f;
  int parameterIndex = -1;  // set by Build
};

struct AnimatorStateTransition {
  std::string destination;
  // With an exit time the transition waits until the state's normalised time (its loop count
  // plus the fraction of the clip) reaches exitTime; a looping state then waits for the same
  // fraction of each later loop.
  bool hasExitTime = false;
  float exitTime = 1.f;
  float duration = 0.1f;  // seconds of cross-fade
  std::vector<AnimatorCondition> conditions;
  int destinationIndex = -1;  // set by Build

  AnimatorStateTransition& When(AnimatorConditionMode mode, std::string parameter,
                                float threshold = 0.f);
  AnimatorStateTransition& ExitTime(float normalised);
  AnimatorStateTransition& Duration(float seconds);
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> motion;  // none: the rest pose
  float speed = 1.f;
  std::vector<AnimatorStateTransition> transitions;

  AnimatorStateTransition& AddTransition(std::string destination);
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1.f;  // layers above the first override it by their weight
  bool ikPass = true;         // the figure's behaviours get OnAnimatorIK for this layer
  std::deque<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorStateTransition> anyStateTransitions;
  int defaultStateIndex = 0;  // set by Build

  AnimatorState& AddState(std::string stateName, std::shared_ptr<const AnimationClip> motion);
  AnimatorStateTransition& AddAnyStateTransition(std::string destination);
  int StateIndex(std::string_view stateName) const;  // -1 when there is none
};

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "") : name_(std::move(name)) {}

  AnimatorController& AddParameter(std::string name, AnimatorControllerParameterType type);
  AnimatorControllerParameter& parameter(std::string_view name);
  AnimatorControllerLayer& AddLayer(std::string name);
  AnimatorControllerLayer& layer(int i) { return layers_.at(static_cast<size_t>(i)); }

  // Checks and freezes the controller (see the header comment).
  static std::shared_ptr<const AnimatorController> Build(AnimatorController controller);

  const std::string& name() const { return name_; }
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  const std::deque<AnimatorControllerLayer>& layers() const { return layers_; }
  int ParameterIndex(std::string_view name) const;  // -1 when there is none

 private:
  void Resolve();
  void ResolveTransition(const AnimatorControllerLayer& layer, AnimatorStateTransition& t) const;
  std::string name_;
  std::vector<AnimatorControllerParameter> parameters_;
  std::deque<AnimatorControllerLayer> layers_;
};
