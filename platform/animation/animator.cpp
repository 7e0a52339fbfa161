/*
 * Advances a figure's layered state machine, turns the playing clips into one pose on the bones,
 * then bends limbs and head towards the IK goals. Evaluate fixes the order of a frame: the layers
 * advance, raising clip events and starting or ending fades; their clips are mixed into pose_;
 * that pose is written over the rest pose; the IK pass corrects the result. values_ and layers_
 * run parallel to the controller's parameters and layers, so an index found in the controller is
 * used on them directly. Rest data is captured when a bone is set, before clips move it.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/animation/animation_event.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/limb_ik.h"
#include "platform/engine/game_object.h"

using PT = AnimatorControllerParameterType;

// The name belongs to the controller, so an info must not outlive the controller it came from. A
// nameless info returns one static empty string, which keeps the reference valid.
const std::string& AnimatorStateInfo::name() const {
  static const std::string none;
  return name_ ? *name_ : none;
}

// --- set-up -------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  layers_.clear();
  if (!controller_) return;
  // One value per parameter in the controller's order, so the index from Param is also the index
  // into values_.
  for (const auto& p : controller_->parameters())
    values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  layers_.resize(controller_->layers().size());
  // The bottom layer gets weight 1 whatever its defaultWeight; SamplePose applies weights only to
  // the layers above it.
  for (size_t i = 0; i < layers_.size(); ++i)
    layers_[i].weight = i == 0 ? 1.f : controller_->layers()[i].defaultWeight;
  ResetStates();
}

void Animator::ResetStates() {
  if (!controller_) return;
  for (size_t i = 0; i < layers_.size(); ++i) {
    LayerRun& run = layers_[i];
    run.current = {controller_->layers()[i].defaultStateIndex, 0.f};
    run.next = {};
    run.fade = run.fadeDuration = 0.f;
  }
}

// Takes the bone's present pose as its rest, so a call while a clip is posing the figure would
// make that pose the base of all later offsets. A null transform only empties the slot, and posing
// and IK then skip the bone.
void Animator::SetBone(HumanBone bone, Transform* t) {
  if (t && !t->IsChildOf(transform()))
    throw std::invalid_argument("a bone must lie under the animator's object");
  const size_t i = Index(bone);
  bones_[i] = t;
  if (!t) return;
  restRotation_[i] = t->localRotation();
  restPosition_[i] = t->localPosition();
  // Taking out the root's rotation makes this independent of where the figure faces: with the root
  // at R and the bone at R * B, B is stored.
  restInFigure_[i] = Quat::Inverse(transform()->rotation()) * t->rotation();
  if (bone == HumanBone::Head) faceAxis_ = Quat::Inverse(t->rotation()) * transform()->forward();
  bound_ = true;
}

namespace {
// Depth first, without testing the root itself. With duplicate names, a match deep under an
// earlier child wins over a later direct child.
Transform* FindUnder(Transform* root, std::string_view name) {
  for (Transform* child : root->children()) {
    if (child->gameObject()->name == name) return child;
    if (Transform* t = FindUnder(child, name)) return t;
  }
  return nullptr;
}
}  // namespace

void Animator::Rebind() {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    const auto bone = static_cast<HumanBone>(i);
    // A name that is not found passes null, so Rebind also clears bones that were set before.
    SetBone(bone, FindUnder(transform(), HumanBoneName(bone)));
  }
}

void Animator::Awake() {
  // One bone set by hand before this point is enough to skip the search by name; the other slots
  // then stay empty.
  if (!bound_) Rebind();
}

void Animator::OnEnable() {
  // The first enabling does not reset, so a Play made before it survives.
  if (everEnabled_ && !keepAnimatorStateOnDisable) ResetStates();
  everEnabled_ = true;
  if (AnimationSystem* s = AnimationSystem::Current()) s->Add(this);
}

void Animator::OnDisable() {
  if (AnimationSystem* s = AnimationSystem::Current()) s->Remove(this);
}

void Animator::OnDestroy() { OnDisable(); }

// --- parameters ---------------------------------------------------------------------------

int Animator::Param(std::string_view name, PT type) const {
  const int i = controller_ ? controller_->ParameterIndex(name) : -1;
  if (i < 0) throw std::invalid_argument("animator: no parameter " + std::string(name));
  const PT actual = controller_->parameters()[static_cast<size_t>(i)].type;
  // A trigger also passes as a bool, so GetBool can read one without consuming it. The reverse
  // fails: SetTrigger on a plain bool throws.
  const bool fits = actual == type || (type == PT::Bool && actual == PT::Trigger);
  if (!fits)
    throw std::invalid_argument("animator: parameter " + std::string(name) + " is of another kind");
  return i;
}

void Animator::SetFloat(std::string_view name, float value) {
  values_[static_cast<size_t>(Param(name, PT::Float))].f = value;
}
float Animator::GetFloat(std::string_view name) const {
  return values_[static_cast<size_t>(Param(name, PT::Float))].f;
}
void Animator::SetInteger(std::string_view name, int value) {
  values_[static_cast<size_t>(Param(name, PT::Int))].i = value;
}
int Animator::GetInteger(std::string_view name) const {
  return values_[static_cast<size_t>(Param(name, PT::Int))].i;
}
void Animator::SetBool(std::string_view name, bool value) {
  values_[static_cast<size_t>(Param(name, PT::Bool))].b = value;
}
bool Animator::GetBool(std::string_view name) const {
  return values_[static_cast<size_t>(Param(name, PT::Bool))].b;
}
void Animator::SetTrigger(std::string_view name) {
  values_[static_cast<size_t>(Param(name, PT::Trigger))].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  values_[static_cast<size_t>(Param(name, PT::Trigger))].b = false;
}

// --- states -------------------------------------------------------------------------------

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

const AnimatorControllerLayer& Animator::LayerOf(int layer) const {
  if (!controller_ || layer < 0 || layer >= layerCount())
    throw std::invalid_argument("animator: no layer " + std::to_string(layer));
  return controller_->layers()[static_cast<size_t>(layer)];
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  const AnimatorControllerLayer& l = LayerOf(layer);
  const Playing& p = layers_[static_cast<size_t>(layer)].current;
  const AnimatorState& s = l.states[static_cast<size_t>(p.state)];
  AnimatorStateInfo info;
  info.name_ = &s.name;
  info.normalizedTime = p.time;
  // The clip's own length, not scaled by the state's speed. A state without a clip reports 0,
  // although Step counts its time in units of one second.
  info.length = s.motion ? s.motion->length() : 0.f;
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  const AnimatorControllerLayer& l = LayerOf(layer);
  const Playing& p = layers_[static_cast<size_t>(layer)].next;
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const AnimatorState& s = l.states[static_cast<size_t>(p.state)];
  info.name_ = &s.name;
  info.normalizedTime = p.time;
  info.length = s.motion ? s.motion->length() : 0.f;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  // Called for its range check alone; without it a bad index would read past layers_.
  LayerOf(layer);
  return layers_[static_cast<size_t>(layer)].next.state >= 0;
}

float Animator::GetLayerWeight(int layer) const {
  LayerOf(layer);
  return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  LayerOf(layer);
  layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// Drops a running fade and sets the time directly, so events before normalizedTime are not raised.
// The bones change at the next Evaluate.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  const int s = LayerOf(layer).StateIndex(stateName);
  if (s < 0) throw std::invalid_argument("animator: no state " + std::string(stateName));
  LayerRun& run = layers_[static_cast<size_t>(layer)];
  run.current = {s, normalizedTime};
  run.next = {};
  run.fade = run.fadeDuration = 0.f;
}

// --- IK goals -----------------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
  goals_[GoalIndex(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
  goals_[GoalIndex(goal)].rotation = rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  goals_[GoalIndex(goal)].posWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  goals_[GoalIndex(goal)].rotWeight = Mathf::Clamp01(weight);
}
void Animator::SetLookAtWeight(float weight) { lookAtWeight_ = Mathf::Clamp01(weight); }

// --- the frame ------------------------------------------------------------------------------

void Animator::Evaluate(float dt) {
  if (!controller_) return;
  // The scaled time also drives the fades: at speed 2 a fade of 0.2 s takes 0.1 s of frame time.
  dt *= speed;
  // Layers share the parameters and advance in order, so a trigger used by layer 0 is already
  // clear when layer 1 tests it.
  for (int i = 0; i < layerCount(); ++i) Advance(i, dt);
  SamplePose();
  // The pose must be on the bones before the IK runs, because the goals are blended from where the
  // clips put the limbs. Writing it afresh each frame also keeps IK corrections from adding up.
  WritePose();
  RunIKPass();
}

void Animator::Step(const AnimatorState& state, Playing& p, float dt) {
  const AnimationClip* clip = state.motion.get();
  const float length = clip ? clip->length() : 1.f;
  const float before = p.time;
  // Time is counted in clip lengths: 0.5 s at speed 2 on a 4 s clip adds 0.25. Loops are not
  // wrapped, so 2.25 means a quarter into the third pass.
  p.time += dt * state.speed / length;
  // A clip that does not loop stops at 1: from 0.9, a step of 0.3 ends at 1, not 1.2. If Play
  // started it beyond 1, it holds there instead of jumping back.
  if (clip && !clip->isLooping()) p.time = std::min(p.time, std::max(before, 1.f));
  if (clip) RaiseEvents(*clip, before, p.time);
}

bool Animator::Holds(const AnimatorStateTransition& t, const Playing& from, float before,
                     bool looping) const {
  if (t.hasExitTime) {
    // The floor steps up only in the frame that crosses the mark. With exitTime 0.75, going from
    // 0.7 to 0.8 gives floors -1 and 0 and passes; 0.8 to 0.9 gives 0 and 0 and fails until 1.75.
    // From 1 upwards, exitTime is a plain threshold that stays met.
    if (looping && t.exitTime < 1.f) {
      // Once per loop, as the state passes that fraction.
      if (!(std::floor(from.time - t.exitTime) > std::floor(before - t.exitTime))) return false;
    } else if (from.time < t.exitTime) {
      return false;
    }
  }
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[static_cast<size_t>(c.parameterIndex)];
    const PT type = controller_->parameters()[static_cast<size_t>(c.parameterIndex)].type;
    const float x = type == PT::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = x > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = x < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold is cut to an int before comparing, so 2.9 matches the value 2.
        ok = v.i == static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Take(LayerRun& run, const AnimatorStateTransition& t) {
  // Clears the triggers named in this transition's conditions and leaves other parameters as they
  // are.
  for (const AnimatorCondition& c : t.conditions)
    if (controller_->parameters()[static_cast<size_t>(c.parameterIndex)].type == PT::Trigger)
      values_[static_cast<size_t>(c.parameterIndex)].b = false;
  // A zero duration swaps the state at once and never sets next, so no fade is seen by
  // IsInTransition.
  if (t.duration <= 0.f) {
    run.current = {t.destinationIndex, 0.f};
    run.next = {};
    return;
  }
  run.next = {t.destinationIndex, 0.f};
  run.fade = 0.f;
  run.fadeDuration = t.duration;
}

void Animator::Advance(int layerIndex, float dt) {
  const AnimatorControllerLayer& layer = controller_->layers()[static_cast<size_t>(layerIndex)];
  LayerRun& run = layers_[static_cast<size_t>(layerIndex)];
  const AnimatorState& state = layer.states[static_cast<size_t>(run.current.state)];
  const float before = run.current.time;
  Step(state, run.current, dt);
  // While fading, both states keep running and raising events, and no transition is tested, not
  // even in the frame that ends the fade. With a duration of 0.25 and steps of 0.1, the third step
  // reaches 0.3 and next becomes current, keeping its own time.
  if (run.next.state >= 0) {
    Step(layer.states[static_cast<size_t>(run.next.state)], run.next, dt);
    run.fade += dt;
    if (run.fade >= run.fadeDuration) {
      run.current = run.next;
      run.next = {};
    }
    return;
  }
  const bool looping = state.motion && state.motion->isLooping();
  // A trigger or condition shared with the state's own transitions goes to the any-state one,
  // since the first match returns.
  for (const AnimatorStateTransition& t : layer.anyStateTransitions) {
    if (t.destinationIndex == run.current.state) continue;
    if (Holds(t, run.current, before, looping)) return Take(run, t);
  }
  for (const AnimatorStateTransition& t : state.transitions)
    if (Holds(t, run.current, before, looping)) return Take(run, t);
}

void Animator::RaiseEvents(const AnimationClip& clip, float from, float to) {
  // Only forward movement raises events; a clip held at its end has equal times and stays silent.
  if (clip.events().empty() || !(to > from)) return;
  const float length = clip.length();
  for (const AnimationEvent& e : clip.events()) {
    const float mark = e.time / length;
    // With a mark at 0.1, a step from 0.9 to 1.2 starts at k = ceil(0.8) = 1 and raises once, at
    // 1.1; a step over several loops raises once for each. Without looping, the half-open range
    // would miss a mark at the very end, so reaching 1 raises it.
    if (clip.isLooping()) {
      // Every pass over the mark: loops k with from <= k + mark < to.
      for (float k = std::ceil(from - mark); k + mark < to; k += 1.f) Raise(e);
    } else if ((from <= mark && mark < to) || (mark >= 1.f && from < 1.f && to >= 1.f)) {
      Raise(e);
    }
  }
}

void Animator::Raise(const AnimationEvent& e) {
  // By index: a receiver may add components.
  const auto& comps = gameObject()->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    auto* receiver = dynamic_cast<AnimationEventReceiver*>(comps[i].get());
    if (receiver && comps[i]->isActiveAndEnabled()) receiver->OnAnimationEvent(e);
  }
}

void Animator::SamplePose() {
  const auto& layers = controller_->layers();
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerRun& run = layers_[i];
    // The bottom layer is sampled straight into pose_. Each higher layer first settles its own
    // fade in layerPose_ and is then laid over the result so far, so layer order matters.
    HumanPose& target = i == 0 ? pose_ : layerPose_;
    const AnimatorState& s = layers[i].states[static_cast<size_t>(run.current.state)];
    auto sample = [](const AnimatorState& st, const Playing& p, HumanPose& out) {
      if (st.motion) {
        // Sample takes seconds: time 2.25 on a 2 s clip asks for 4.5.
        st.motion->Sample(p.time * st.motion->length(), out);
      } else {
        out = HumanPose();
      }
    };
    sample(s, run.current, target);
    if (run.next.state >= 0) {
      sample(layers[i].states[static_cast<size_t>(run.next.state)], run.next, scratch_);
      // The share of the new state grows with the fade: 0.1 s into 0.25 s gives 0.4.
      target.BlendTowards(scratch_, run.fadeDuration > 0.f ? run.fade / run.fadeDuration : 1.f);
    }
    if (i > 0) pose_.BlendTowards(layerPose_, run.weight, true);
  }
}

void Animator::WritePose() {
  for (size_t i = 0; i < bones_.size(); ++i) {
    Transform* t = bones_[i].get();
    if (!t) continue;
    // Clip rotations are offsets in the bone's rest frame, hence the rest rotation on the left.
    t->SetLocalRotation(restRotation_[i] * pose_.rotation[i]);
  }
  // Only the waist also gets a position; the other bones keep their local offsets, so limb lengths
  // do not change.
  if (Transform* hips = bones_[Index(HumanBone::Waist)].get())
    hips->SetLocalPosition(restPosition_[Index(HumanBone::Waist)] + pose_.hipsOffset);
}

Vector3 Animator::FigureDirection(const Vector3& local) const {
  return transform()->rotation() * local;
}

void Animator::RunIKPass() {
  const auto& layers = controller_->layers();
  for (size_t i = 0; i < layers.size(); ++i) {
    if (!layers[i].ikPass) continue;
    const auto& comps = gameObject()->components();
    for (size_t c = 0; c < comps.size(); ++c) {
      auto* b = dynamic_cast<Behaviour*>(comps[c].get());
      // A behaviour is called once for each layer with an IK pass, and not before it has started.
      if (b && b->started() && b->isActiveAndEnabled()) b->OnAnimatorIK(static_cast<int>(i));
    }
  }
  // Solved once, after the callbacks, so goals set in OnAnimatorIK act in the same frame. Goals
  // set elsewhere are solved even if no layer has an IK pass.
  SolveGoals();
}

void Animator::SolveGoals() {
  for (int g = 0; g < kIKGoalCount; ++g) {
    const auto goal = static_cast<AvatarIKGoal>(g);
    const Goal& s = goals_[static_cast<size_t>(g)];
    if (s.posWeight <= 0.f && s.rotWeight <= 0.f) continue;
    const LimbChain chain = ChainOf(goal);
    Transform* upper = bones_[Index(chain.upper)].get();
    Transform* middle = bones_[Index(chain.middle)].get();
    Transform* end = bones_[Index(chain.end)].get();
    if (!upper || !middle || !end) continue;
    const bool leg = goal == AvatarIKGoal::LeftFoot || goal == AvatarIKGoal::RightFoot;
    if (s.posWeight > 0.f) {
      // The weight moves the target, not the joints: a hand at x = 0 with a goal at x = 2 and
      // weight 0.25 reaches for x = 0.5.
      const Vector3 target = Vec3::Lerp(end->position(), s.position, s.posWeight);
      // Knees bend forward; elbows back and down.
      const Vector3 hint = FigureDirection(leg ? Vector3{0, 0, 1} : Vector3{0, -0.5f, -1});
      SolveTwoBone(*upper, *middle, *end, target, hint, leg ? maxKneeBend : maxElbowBend);
    }
    // Rotation comes after position, because bending the upper joints also turns the end bone.
    if (s.rotWeight > 0.f) {
      const Quaternion want = s.rotation * restInFigure_[Index(chain.end)];
      end->SetRotation(Quat::Slerp(end->rotation(), want, s.rotWeight));
    }
  }
  Transform* head = bones_[Index(HumanBone::Head)].get();
  if (head && lookAtWeight_ > 0.f) {
    Transform* chest = bones_[Index(HumanBone::Torso)].get();
    // The figure's forward in the chest's rest axes, carried along by the chest's present
    // rotation. At rest this is the figure's own forward; when the chest twists, the look-at cone
    // turns with it.
    const Vector3 reference =
        chest ? chest->rotation() *
                    (Quat::Inverse(restInFigure_[Index(HumanBone::Torso)]) * Vec3::forward)
              : transform()->forward();
    LookAt(bones_[Index(HumanBone::Neck)].get(), *head, faceAxis_, reference, lookAt_,
           lookAtWeight_, lookAtCone);
  }
}
