/*
 * Keeps one user followed across skeleton frames in class-wide state. Start subscribes to the
 * manager's skeleton event, and the frames arriving there go to Follow, which sets the user id and
 * the skeleton copy together. FollowNextUser only leaves a mark; the choice of the next user falls
 * in a later Follow.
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
  // passedOver survives an empty frame, so the preference for someone else still holds when people
  // come back into view.
  if (!frame || frame->NumUsers() == 0) {
    currentUser = 0;
    currentSkeleton.reset();
    return;
  }
  // Someone other than the passed-over user, if in view.
  const nuitrack::Skeleton* other = nullptr;
  if (passedOver != 0)
    for (const nuitrack::Skeleton& s : frame->Skeletons)
      if (s.ID != passedOver) {
        other = &s;
        break;
      }
  // With user 3 passed over and alone, 3 is followed again and stays marked; once a frame holds 3
  // and 5, this test fails, 5 takes over and the mark is cleared.
  if (currentUser != 0 && !(currentUser == passedOver && other)) {
    const nuitrack::Skeleton* same = frame->GetSkeletonByID(currentUser);
    if (same) {
      currentSkeleton = *same;
      return;
    }
  }
  const nuitrack::Skeleton& next = other ? *other : frame->Skeletons.front();
  if (other) passedOver = 0;
  currentUser = next.ID;
  currentSkeleton = next;
}

void CurrentUserTracker::FollowNextUser() {
  // A second call with nobody followed keeps the earlier mark instead of overwriting it with 0.
  if (currentUser != 0) passedOver = currentUser;
  currentUser = 0;
  currentSkeleton.reset();
}

void CurrentUserTracker::ResetState() {
  currentUser = 0;
  passedOver = 0;
  currentSkeleton.reset();
}

void CurrentUserTracker::Awake() {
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
  // A duplicate that never held the slot must not empty it for the one that does.
  if (instance.held() == this) instance.Set(nullptr);
}

void CurrentUserTracker::OnSkeletonUpdate(const nuitrack::SkeletonData& frame) { Follow(&frame); }
