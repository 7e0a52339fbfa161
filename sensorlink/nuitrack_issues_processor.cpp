/*
 * Turns issue reports into marker visibility, side events and state on the debug figures. Start
 * subscribes; each report is then narrowed to the followed user, and UpdateFrameBorders applies
 * its three sides. A report without a border issue counts as all sides clear.
 */
#include "sensorlink/nuitrack_issues_processor.h"

#include "platform/engine/engine.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/skeleton_creator_controller.h"

using nuitrack::issues::FrameBorderIssue;
using nuitrack::issues::OcclusionIssue;

namespace {
// Touches the marker only when its state differs.
void Show(GameObject* marker, bool on) {
  if (marker && marker->activeSelf() != on) marker->SetActive(on);
}
}  // namespace

void NuitrackIssuesProcessor::Start() {
  SCC = FindObjectOfType<SkeletonCreatorController>();
  nuitrack::Nuitrack::onIssueUpdateEvent.Subscribe(this, &NuitrackIssuesProcessor::OnIssues);
  subscribed_ = true;
}

void NuitrackIssuesProcessor::OnDestroy() {
  if (subscribed_)
    nuitrack::Nuitrack::onIssueUpdateEvent.Unsubscribe(this, &NuitrackIssuesProcessor::OnIssues);
  subscribed_ = false;
}

// With nobody followed the report is asked about user 0 all the same.
void NuitrackIssuesProcessor::OnIssues(const nuitrack::issues::IssuesData& report) {
  const int user = CurrentUserTracker::CurrentUser();
  // The mere presence of an occlusion issue sets the flag, and its absence clears it.
  if (SCC) SCC->mainOclus = report.GetUserIssue<OcclusionIssue>(user) != nullptr;
  if (const FrameBorderIssue* border = report.GetUserIssue<FrameBorderIssue>(user)) {
    UpdateFrameBorders(border->Top, border->Left, border->Right);
  } else {
    UpdateFrameBorders(false, false, false);
    if (SCC) SCC->mainFreezed = false;
  }
}

void NuitrackIssuesProcessor::UpdateFrameBorders(bool top, bool left, bool right) {
  // The top border alone doesn't count: top set with left and right clear still resets
  // mainFreezed.
  if (!left && !right && SCC) SCC->mainFreezed = false;
  // Events are raised before the markers change, so a listener called during Raise still sees the
  // previous marker state.
  if (top) issueEventTop.Raise();
  if (left) issueEventLeft.Raise();
  if (right) issueEventRight.Raise();
  Show(borderLeft, left);
  Show(borderRight, right);
  Show(borderTop, top);
}
