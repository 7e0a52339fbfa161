// Shows where the followed user leaves the sensor's picture: a border marker per side (left,
// right, top) active exactly while the runtime's latest issue report says so, and a class-wide
// event per side raised with every report in which that side is set. It also hands the user's
// occlusion and border state to the scene's debug figures (SkeletonCreatorController, optional).
//
// Runs in the runtime's issue event, raised inside the sensor manager's pump on the main thread.
// The markers are placed by the scene; a missing one is skipped.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/sensor/nuitrack.h"

class SkeletonCreatorController;

class NuitrackIssuesProcessor : public Behaviour {
 public:
  Ref<GameObject> borderLeft, borderRight, borderTop;  // scene
  Ref<SkeletonCreatorController> SCC;                  // found at start; may be none

  static inline Event<> issueEventTop;
  static inline Event<> issueEventLeft;
  static inline Event<> issueEventRight;

  void Start() override;
  void OnDestroy() override;

  // Applies one border state: the events of the sides set, then the markers.
  void UpdateFrameBorders(bool top, bool left, bool right);
  // One issue report of the runtime.
  void OnIssues(const nuitrack::issues::IssuesData& report);

 private:
  bool subscribed_ = false;
};
