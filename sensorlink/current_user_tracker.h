// Follows one tracked user across skeleton frames: the followed user stays followed while the
// runtime reports that user's skeleton, whoever else walks into view; when that user is
// missing, the first skeleton of the frame takes over in the same frame. At the next player's
// turn (FollowNextUser) anyone else in view is preferred to the user who was followed.
//
// Class-wide state, read on the main thread:
//   if (CurrentUserTracker::CurrentUser() != 0)
//     const nuitrack::Joint& head =
//     CurrentUserTracker::CurrentSkeleton()->GetJoint(JointType::Head);
#pragma once

#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/singleton.h"
#include "platform/sensor/nuitrack.h"

class CurrentUserTracker : public Behaviour {
 public:
  // Id of the followed user; 0 when nobody is followed.
  static int CurrentUser() { return currentUser; }
  // The followed user's skeleton of the newest skeleton frame, or null. The tracker owns it;
  // it stays valid until the next skeleton frame (take it afresh in each tick).
  static const nuitrack::Skeleton* CurrentSkeleton();
  // The tracker in the loaded scenes, else a new object "CurrentUserTracker"; kept across loads.
  static CurrentUserTracker* Instance();

  // Applies the following rule to one skeleton frame (null counts as a frame without users).
  static void Follow(const nuitrack::SkeletonData* frame);
  // The next player's turn: the followed user is let go and, until another user is followed,
  // passed over for anyone else in view (followed again only while nobody else is there).
  static void FollowNextUser();
  // Back to nobody followed (a new launch; tests).
  static void ResetState();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSkeletonUpdate(const nuitrack::SkeletonData& frame);

  static inline int currentUser = 0;
  static inline int passedOver = 0;  // FollowNextUser's user, while nobody else is followed
  // A copy, so that a frame dropped by the sensor manager (a module switch, a pause) leaves
  // no dangling skeleton behind.
  static inline std::optional<nuitrack::Skeleton> currentSkeleton;
  static inline SingletonSlot<CurrentUserTracker> instance;
  bool subscribed_ = false;
};
