/*
 * Collects parameters, layers, states and transitions by name, then checks and resolves them once
 * into the indices that a running animator uses. The adding calls mostly store names as given, so
 * a transition may name a state or parameter that is added later. Build runs Resolve over the
 * finished whole, and an error there throws before a shared controller exists.
 */
#include "platform/animation/animator_controller.h"

#include <stdexcept>

AnimatorStateTransition& AnimatorStateTransition::When(AnimatorConditionMode mode,
                                                       std::string param, float threshold) {
  // The index stays -1 until Build looks the name up. Further calls add conditions that must hold
  // as well.
  conditions.push_back({mode, std::move(param), threshold, -1});
  return *this;
}

AnimatorStateTransition& AnimatorStateTransition::ExitTime(float normalised) {
  hasExitTime = true;
  exitTime = normalised;
  return *this;
}

AnimatorStateTransition& AnimatorStateTransition::Duration(float seconds) {
  duration = seconds;
  return *this;
}

AnimatorStateTransition& AnimatorState::AddTransition(std::string dest) {
  // Transitions sit in a vector, so adding another may move this one and leave an earlier
  // reference dangling.
  transitions.push_back({});
  transitions.back().destination = std::move(dest);
  return transitions.back();
}

AnimatorState& AnimatorControllerLayer::AddState(std::string stateName,
                                                 std::shared_ptr<const AnimationClip> motion) {
  // States sit in a deque, where adding at the end leaves references to earlier states valid.
  states.push_back({});
  states.back().name = std::move(stateName);
  states.back().motion = std::move(motion);
  return states.back();
}

AnimatorStateTransition& AnimatorControllerLayer::AddAnyStateTransition(std::string dest) {
  anyStateTransitions.push_back({});
  anyStateTransitions.back().destination = std::move(dest);
  return anyStateTransitions.back();
}

int AnimatorControllerLayer::StateIndex(std::string_view stateName) const {
  // With two states of one name the first is found, so the later one cannot be reached by name.
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

AnimatorController& AnimatorController::AddParameter(std::string pname,
                                                     AnimatorControllerParameterType type) {
  // A second parameter of the same name could never be found, as ParameterIndex stops at the
  // first.
  if (ParameterIndex(pname) >= 0)
    throw std::invalid_argument("controller " + name_ + ": parameter " + pname + " twice");
  parameters_.push_back({std::move(pname), type});
  return *this;
}

// Meant for setting defaults while building. The reference lasts only until the next AddParameter,
// which may move the vector.
AnimatorControllerParameter& AnimatorController::parameter(std::string_view pname) {
  const int i = ParameterIndex(pname);
  if (i < 0) throw std::invalid_argument("no parameter " + std::string(pname));
  return parameters_[static_cast<size_t>(i)];
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string lname) {
  layers_.push_back({});
  layers_.back().name = std::move(lname);
  return layers_.back();
}

int AnimatorController::ParameterIndex(std::string_view pname) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == pname) return static_cast<int>(i);
  return -1;
}

// Works on its own copy, or on a moved-in controller. Resolve has to come first, as the result is
// const; its indices survive the move because they are positions, not pointers.
std::shared_ptr<const AnimatorController> AnimatorController::Build(AnimatorController c) {
  c.Resolve();
  return std::make_shared<const AnimatorController>(std::move(c));
}

namespace {
// Ties each mode to the kinds whose value Animator::Holds reads for it: the bool for If and IfNot,
// the int for equality, and the float or int for ordering. Holds relies on this and does not check
// again.
bool Fits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
  using M = AnimatorConditionMode;
  using T = AnimatorControllerParameterType;
  switch (mode) {
    case M::If:
      return type == T::Bool || type == T::Trigger;
    case M::IfNot:
      return type == T::Bool;
    case M::Greater:
    case M::Less:
      return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual:
      return type == T::Int;
  }
  return false;
}
}  // namespace

void AnimatorController::ResolveTransition(const AnimatorControllerLayer& layer,
                                           AnimatorStateTransition& t) const {
  // Looked up on the transition's own layer only, so a transition cannot lead to another layer.
  t.destinationIndex = layer.StateIndex(t.destination);
  if (t.destinationIndex < 0)
    throw std::invalid_argument("controller " + name_ + ": no state " + t.destination +
                                " on layer " + layer.name);
  // Written as a negated test so that NaN is refused too; zero is allowed and means an immediate
  // switch.
  if (!(t.duration >= 0.f))
    throw std::invalid_argument("controller " + name_ + ": negative transition duration");
  for (AnimatorCondition& cond : t.conditions) {
    cond.parameterIndex = ParameterIndex(cond.parameter);
    if (cond.parameterIndex < 0)
      throw std::invalid_argument("controller " + name_ + ": no parameter " + cond.parameter);
    if (!Fits(cond.mode, parameters_[static_cast<size_t>(cond.parameterIndex)].type))
      throw std::invalid_argument("controller " + name_ + ": condition does not fit parameter " +
                                  cond.parameter);
  }
}

void AnimatorController::Resolve() {
  if (layers_.empty()) throw std::invalid_argument("controller " + name_ + ": no layer");
  for (AnimatorControllerLayer& layer : layers_) {
    // Checked before the default is chosen, since index 0 needs at least one state.
    if (layer.states.empty())
      throw std::invalid_argument("controller " + name_ + ": layer " + layer.name +
                                  " has no state");
    // No name picks state 0. An unknown name gives -1, which the next check turns into an error,
    // so animators can index states with it unchecked.
    layer.defaultStateIndex = layer.defaultState.empty() ? 0 : layer.StateIndex(layer.defaultState);
    if (layer.defaultStateIndex < 0)
      throw std::invalid_argument("controller " + name_ + ": no default state " +
                                  layer.defaultState);
    for (AnimatorStateTransition& t : layer.anyStateTransitions) ResolveTransition(layer, t);
    for (AnimatorState& s : layer.states)
      for (AnimatorStateTransition& t : s.transitions) ResolveTransition(layer, t);
  }
}
