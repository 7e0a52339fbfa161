/*
 * Keeps the followed user's id and a copy of their skeleton in class-wide state, refreshed by
 * Follow from skeleton events once Start has subscribed. Instance finds or creates the component
 * that feeds this state; the static readers work without one and then report whatever Follow or
 * ResetState last left.
 */
#include "sensorlink/current_user_tracker.h"

#include "platform/engine/engine.h"
#include "sensorlink/nuitrack_manager.h"

const nuitrack::Skeleton* CurrentUserTracker::CurrentSkeleton() {
  return currentSkeleton ? &*currentSkeleton : nullptr;
}

CurrentUserTracker* CurrentUserTracker::Instance() {
  CurrentUserTracker* t = instance.Get(SingletonCreate::Yes, "CurrentUserTracker");
  if (t) DontDestroyOnLoad(t->gameObject());
  return t;
}

void CurrentUserTracker::Follow(const nuitrack::SkeletonData* frame) {
  if (!frame || frame->NumUsers() == 0) {
    currentUser = 0;
    currentSkeleton.reset();
    return;
  }
  // While following user 3, a frame with 5 and 3 keeps 3; a frame with 5 and 7 drops 3 and goes on
  // to take 5.
  if (currentUser != 0) {
    const nuitrack::Skeleton* same = frame->GetSkeletonByID(currentUser);
    if (same) {
      currentSkeleton = *same;
      return;
    }
    currentUser = 0;
    currentSkeleton.reset();
  }
  const nuitrack::Skeleton& first = frame->Skeletons.front();
  currentUser = first.ID;
  currentSkeleton = first;
}

void CurrentUserTracker::ResetState() {
  currentUser = 0;
  currentSkeleton.reset();
}

void CurrentUserTracker::Awake() {
  // The first tracker to awake takes an empty slot; a later one leaves the holder alone.
  if (!instance.held()) instance.Set(this);
}

void CurrentUserTracker::Start() {
  DontDestroyOnLoad(gameObject());
  NuitrackManager::onSkeletonTrackerUpdate.Subscribe(this, &CurrentUserTracker::OnSkeletonUpdate);
  subscribed_ = true;
}

// The tracker normally lives until the program ends; one that is destroyed all the same
// leaves no listener behind that would point at freed memory.
void CurrentUserTracker::OnDestroy() {
  if (subscribed_)
    NuitrackManager::onSkeletonTrackerUpdate.Unsubscribe(this,
                                                         &CurrentUserTracker::OnSkeletonUpdate);
  // Only the tracker in the slot empties it, so destroying a spare one keeps the registered
  // instance.
  if (instance.held() == this) instance.Set(nullptr);
}

void CurrentUserTracker::OnSkeletonUpdate(const nuitrack::SkeletonData& frame) { Follow(&frame); }
