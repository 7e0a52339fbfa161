/*
 * Keeps a list of animators and evaluates them in order at each animation step with the frame's
 * delta time. Construction makes this the current system and gathers animators that are already
 * active; destroying the current system hands that role back to the previous one.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"

namespace {
AnimationSystem* g_current = nullptr;
}

AnimationSystem::AnimationSystem() {
  previous_ = g_current;
  g_current = this;
  if (!Engine::HasCurrent()) return;
  for (GameObject* go : Engine::Current().objects()) {
    if (!go || !go->activeInHierarchy()) continue;
    for (Animator* a : go->GetComponents<Animator>())
      if (a->isActiveAndEnabled()) Add(a);
  }
}

AnimationSystem::~AnimationSystem() {
  if (g_current == this) g_current = previous_;
}

AnimationSystem* AnimationSystem::Current() { return g_current; }

void AnimationSystem::Add(Animator* a) {
  // A repeated Add is ignored, so no animator is evaluated twice in a step.
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end())
    animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  // Erasing during the step would shift later entries and make the loop miss one, so the slot is
  // emptied instead.
  if (stepping_) {
    *it = nullptr;
  } else {
    animators_.erase(it);
  }
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::OnAnimate() {
  const float dt = Engine::Current().time().deltaTime;
  stepping_ = true;
  // The loop uses indices because an Add during the step may reallocate the vector.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->Evaluate(dt);
  stepping_ = false;
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}
